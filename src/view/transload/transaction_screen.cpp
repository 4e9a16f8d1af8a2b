/*
 * Lays out a transaction screen around a form it is given: title bar, info cards, sections, save
 * button. Subclasses call addSection and addSharedSections in display order and then finish(). The
 * sections that depend on a condition sit in holders, and a change of loaded, issues or
 * inboundEmpty on the form makes updateSections() ask every holder to check its condition again.
 */
#include "view/transload/transaction_screen.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/transaction/transaction_form.h"
#include "view/transload/screen_body.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/theme.h"
#include "widgets/transaction/transaction_sections.h"
#include "widgets/transaction/transload_app_bar.h"

#include <QVBoxLayout>

namespace yard {

ConditionalSection::ConditionalSection(std::function<bool()> condition, std::function<QWidget *()> build,
                                       QWidget *parent)
    : QWidget(parent)
    , m_condition(std::move(condition))
    , m_build(std::move(build))
{
    setObjectName(QStringLiteral("conditionalSection"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The condition and the builder may run right here, so both must be usable before the holder
    // is put in a column.
    update();
}

// A call that finds the condition unchanged leaves the section alone, so switching one section
// does not rebuild the others.
void ConditionalSection::update()
{
    const bool wanted = m_condition();
    if (wanted && !m_section) {
        m_section = m_build();
        layout()->addWidget(m_section);
    } else if (!wanted && m_section) {
        // Deleting a widget also removes it from its layout; the cleared pointer lets a later call
        // build a new section.
        delete m_section;
        m_section = nullptr;
    }
    setVisible(wanted);
}

TransactionScreen::TransactionScreen(TransactionFormBase *form, const QString &objectName, QWidget *parent)
    : QWidget(parent)
    , m_baseForm(form)
{
    setObjectName(objectName);
    m_appBar = new TransloadAppBar(form->loaded, form->issues, form->inboundEmpty);

    QWidget *content = scrollingScreenBody(this, QStringLiteral("transaction"), m_appBar);
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 0, 20, 24);
    m_column->setSpacing(10);
    m_column->addWidget(new InfoCardList(content));

    // A notifier stops watching when it is destroyed, so the three are kept in a member. They run
    // on later changes only; each holder makes its own first check when it is built.
    m_watch.push_back(form->loaded.addNotifier([this] { updateSections(); }));
    m_watch.push_back(form->issues.addNotifier([this] { updateSections(); }));
    m_watch.push_back(form->inboundEmpty.addNotifier([this] { updateSections(); }));
}

void TransactionScreen::addSection(QWidget *section)
{
    m_column->addWidget(section);
}

ConditionalSection *TransactionScreen::addConditional(std::function<bool()> condition,
                                                      std::function<QWidget *()> build)
{
    auto *holder = new ConditionalSection(std::move(condition), std::move(build));
    m_column->addWidget(holder);
    m_conditional << holder;
    return holder;
}

void TransactionScreen::addSharedSections()
{
    // The lambdas outlive this call, so they capture the form pointer by value and read the form
    // when they run.
    TransactionFormBase *form = m_baseForm;
    addConditional([form] { return form->showsAdditionalDetails(); },
                   [form] { return new AdditionalDetails(form->sealController, form->loadedPictures); });
    addConditional([form] { return form->issues.value(); },
                   [form] {
                       return new Issues(form->issuePictures, form->damagedController, form->recoveredController);
                   });
    addConditional([form] { return form->showsEmptyInbound(); },
                   [form] { return new EmptyInbound(form->commentController, form->emptyInboundPicture); });
}

void TransactionScreen::finish()
{
    m_save = new AnimatedButton(QStringLiteral("Save Transaction"));
    m_save->setObjectName(QStringLiteral("saveTransactionButton"));
    m_save->setFixedHeight(50);
    m_save->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_save->setGradient(QBrush(theme::transferGreen));
    m_save->setTextColor(theme::white);
    m_save->setBorderRadius(10);
    TransactionFormBase *form = m_baseForm;
    // The lambda is no coroutine itself: it hands back the task of the form's save.
    m_save->setAction([form]() -> QCoro::Task<bool> { return form->save(transactionDialogs()); });
    m_column->addSpacing(6);
    m_column->addWidget(m_save);
    m_column->addStretch(1);
}

void TransactionScreen::updateSections()
{
    for (ConditionalSection *holder : m_conditional)
        holder->update();
}

} // namespace yard
