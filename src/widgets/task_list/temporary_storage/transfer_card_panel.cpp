/*
 * Assembles a titled panel around a grid of cards that follows a load. The constructor only
 * prepares the title row; addSearchField() may extend it, and addCardGrid() then puts the row into
 * the column and adds the grid below. Card contents are not stored here: the model asks the
 * caller's functions for them, and taps go back through another.
 */
#include "widgets/task_list/temporary_storage/transfer_card_panel.h"

#include "controller/text_controller.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/load_card_model.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

// --- TransferCardPanel -------------------------------------------------------

TransferCardPanel::TransferCardPanel(Texts texts, int headerSpacing, TransferCardDelegate::Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_texts(std::move(texts))
    , m_kind(kind)
{
    // The parameter was moved from, so only m_texts holds the strings here.
    setObjectName(m_texts.objectName);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 16);
    m_column->setSpacing(12);
    m_header = new QHBoxLayout;
    if (headerSpacing >= 0)
        m_header->setSpacing(headerSpacing);
    // The title row is not yet part of the panel's layout, so the label is given its parent
    // directly.
    auto *title = new QLabel(m_texts.title, this);
    title->setObjectName(m_texts.titleName);
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(theme::TextStyle::heading));
    theme::setTextColor(title, theme::navy);
    m_header->addWidget(title);
    m_header->addStretch(1);
}

void TransferCardPanel::addSearchField(const QString &text, std::function<void(const QString &)> onChanged,
                                       const QString &objectName)
{
    BasicSearchField::Options options;
    options.hintText = QStringLiteral("Search...");
    options.controller = new TextController(text, this);
    options.width = 150;
    options.showSearchButton = false;
    options.onChanged = std::move(onChanged);
    m_search = new BasicSearchField(options, this);
    m_search->setObjectName(objectName);
    // Lands after the stretch added in the constructor, and so at the right end of the row.
    m_header->addWidget(m_search);
}

void TransferCardPanel::addCardGrid(LoadState *load, std::function<int()> rows,
                                    std::function<TransferCardContent(int)> content, std::function<void(int)> onTap)
{
    m_column->addLayout(m_header);
    // Both lambdas keep their own copy of `content`, so anything it refers to must outlive the
    // model.
    m_model = new LoadCardModel(
        load,
        {std::move(rows), [content](int row) { return QVariant::fromValue(content(row)); },
         [content](int row) { return content(row).first.value; }, {}},
        1, LoadCardModel::Placeholders::WhileBusy, this);
    m_panel = new ListPanel(load, m_model, ListPanel::Layout::InPlace, this);
    m_view = m_panel->view();
    m_view->setObjectName(m_texts.gridName);
    // The cards share each line's whole width, none narrower than its minimum.
    m_view->setMinimumCardWidth(kTransferCardMinimumWidth, 10);
    m_view->setCardDelegate(new TransferCardDelegate(m_kind, m_view));
    connect(m_panel, &ListPanel::tapped, this, [onTap = std::move(onTap)](int row, const QString &) {
        // Calling an empty std::function throws, so a panel without a tap handler ignores taps.
        if (onTap)
            onTap(row);
    });

    // No record, failed or not: a grey line of text.
    m_empty = new QLabel(m_texts.emptyText);
    m_empty->setObjectName(m_texts.emptyName);
    m_empty->setTextFormat(Qt::PlainText);
    m_empty->setFont(theme::font(theme::TextStyle::body));
    theme::setTextColor(m_empty, theme::textSecondary);
    // One label serves both states, so a failed load looks the same as an empty list.
    m_panel->setStateView(QStringLiteral("empty"), m_empty);
    m_panel->setStateView(QStringLiteral("failed"), m_empty);
    m_column->addWidget(m_panel);
}

void TransferCardPanel::selectionChanged()
{
    // There is no model until addCardGrid() has run; an earlier call does nothing.
    if (m_model)
        m_model->contentChanged();
}

} // namespace yard
