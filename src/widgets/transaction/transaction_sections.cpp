/*
 * Builds three cards of the transaction screens and the dialog that picks packaging issues. The
 * cards own none of the data: they work on text controllers and observable properties passed in by
 * reference, so those must outlive the widgets. The issue list ties the parts together. A chip tap
 * in the dialog assigns a new list to the shared property, and that one change redraws both the
 * dialog's chips and the picture row on the card behind it. The dialog must be given its handle
 * after it is opened, because its close and attach buttons work through that handle.
 */
#include "widgets/transaction/transaction_sections.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/text_controller.h"
#include "controller/transaction/transaction_form.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/fields/seal_number_input.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {

AdditionalDetails::AdditionalDetails(TextController &sealController, QProperty<QList<PictureModel>> &pictures,
                                     QWidget *parent)
    : TransactionSection(QStringLiteral("additionalDetails"), parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(10);
    column->addWidget(sectionTitle(QStringLiteral("Additional Details (Required)"), this));
    column->addWidget(
        greyNote(QStringLiteral("Loaded containers required to provide seal number picture and door picture"), this));
    // The field is made without a controller and wired by hand in a fixed order: first the
    // controller's current text, then the seal number input, then the binding. Since the binding
    // writes every later change back, it comes last, so filling in the start text is not itself
    // written back to the controller.
    m_seal = transactionField(nullptr, QString(), this);
    m_seal->setObjectName(QStringLiteral("sealField"));
    m_seal->setText(sealController.text());
    attachSealNumberInput(m_seal, 7);
    bindTextField(m_seal, &sealController);
    // The wrapper keeps the field and its note together, so the 480 width limit holds for both
    // while the card itself can grow wider.
    auto *sealColumn = new QWidget(this);
    auto *sealLayout = new QVBoxLayout(sealColumn);
    sealLayout->setContentsMargins(0, 4, 0, 0);
    sealLayout->setSpacing(4);
    sealLayout->addWidget(labelledField(QStringLiteral("Seal Number"), m_seal, sealColumn));
    sealLayout->addWidget(greyNote(QStringLiteral("Comma separated for multiple"), sealColumn, theme::TextStyle::small));
    sealColumn->setMaximumWidth(480);
    column->addWidget(sealColumn);
    column->addWidget(greyNote(QStringLiteral("Upload these pictures:"), this));
    column->addWidget(new PictureSlotRow(pictures, true, this));
}

// The list reference is kept as a member because each opening of the dialog needs it again. The
// two count controllers are used only while the fields are built here.
Issues::Issues(QProperty<QList<PictureModel>> &issuePictures, TextController &damagedController,
               TextController &recoveredController, QWidget *parent)
    : TransactionSection(QStringLiteral("packagingIssues"), parent)
    , m_issuePictures(issuePictures)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(sectionTitle(QStringLiteral("Packaging Issues"), this));
    titles->addWidget(greyNote(QStringLiteral("Please take a picture of the packaging issue"), this));
    header->addLayout(titles, 1);
    auto *add = new TappableBox(this);
    add->setObjectName(QStringLiteral("addPackagingIssueButton"));
    // The radius is half the side, 22 of 44, which turns the square box into a circle. Change both
    // numbers together.
    add->setFixedSize(44, 44);
    add->setRadius(22);
    add->setFill(theme::navy);
    add->setCursor(Qt::PointingHandCursor);
    add->setAccessibleName(QStringLiteral("Add Packaging Issue"));
    auto *plusLayout = new QVBoxLayout(add);
    plusLayout->setContentsMargins(0, 0, 0, 0);
    plusLayout->addWidget(new GlyphLabel(QStringLiteral("add"), theme::white, 26, add), 0, Qt::AlignCenter);
    add->setOnTap([this] { openAddPackagingIssue(); });
    header->addWidget(add, 0, Qt::AlignVCenter);
    column->addLayout(header);

    auto *counts = new QHBoxLayout;
    counts->setSpacing(16);
    QLineEdit *damaged = transactionField(&damagedController, QStringLiteral("Total Damaged"), this);
    damaged->setObjectName(QStringLiteral("damagedField"));
    QLineEdit *recovered = transactionField(&recoveredController, QStringLiteral("Total Recovered"), this);
    recovered->setObjectName(QStringLiteral("recoveredField"));
    counts->addWidget(damaged, 1);
    counts->addWidget(recovered, 1);
    column->addLayout(counts);
    m_pictures = new PictureSlotRow(issuePictures, true, this, /*scrolls=*/true);
    column->addWidget(m_pictures);
}

QPointer<OverlayDialog> Issues::openAddPackagingIssue()
{
    // The dialog edits the same property that the picture row shows, so a picked issue appears on
    // the card while the dialog is still open.
    auto *dialog = new AddPackagingIssueDialog(m_issuePictures);
    if (QWidget *host = OverlayManager::instance().host()) {
        // Multiplying before dividing matters in integer arithmetic, as 8 / 10 alone would be 0. A
        // host 1000 wide and 700 high gives a dialog 800 wide and at most 630 high. Without a host
        // the dialog gets no size limits here.
        dialog->setFixedWidth(host->width() * 8 / 10);
        // Taller than the window, it scrolls.
        dialog->setMaximumHeight(host->height() * 9 / 10);
    }
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(dialog, /*barrierDismissible=*/true);
    // The handle exists only once openDialog has returned, so it is handed over here and not
    // through the constructor.
    dialog->setHandle(handle);
    // The dialog edits the screen's slots: it goes with the section.
    connect(this, &QObject::destroyed, dialog, [dialog, handle] {
        // Disabling comes first so that no further tap reaches toggle(), which would write to a
        // property that may be going away together with the screen. The dialog is also the context
        // object of this connection, so nothing runs if it was destroyed before the section.
        dialog->setEnabled(false);
        OverlayManager::instance().closeDialog(handle);
    });
    return handle;
}

// Header, chips and attach button all sit inside the scroll area, so on a low window the whole
// content scrolls, title included. The choices are read once, here, while the selection is read
// from the shared list at each rebuild.
AddPackagingIssueDialog::AddPackagingIssueDialog(QProperty<QList<PictureModel>> &issuePictures, QWidget *parent)
    : OverlayCard(parent)
    , m_issuePictures(issuePictures)
{
    setObjectName(QStringLiteral("addPackagingIssueDialog"));
    setFill(theme::white);
    setRadius(20);
    setShadow(theme::softShadow, 8, 24);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("addPackagingIssueScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *body = new QWidget(scroll);
    body->setObjectName(QStringLiteral("addPackagingIssueBody"));
    scroll->setWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(28, 20, 28, 24);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    // This gap matches the 32 wide close box on the other side, so that the centred title stays
    // near the middle of the card.
    header->addSpacing(32);
    auto *title = new QLabel(QStringLiteral("Add Packaging Issue"), body);
    title->setObjectName(QStringLiteral("addPackagingIssueTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setAlignment(Qt::AlignCenter);
    title->setFont(theme::font(theme::TextStyle::title));
    theme::setTextColor(title, theme::navy);
    header->addWidget(title, 1);
    auto *close = new TappableBox(body);
    close->setObjectName(QStringLiteral("addPackagingIssueClose"));
    close->setFixedSize(32, 32);
    close->setCursor(Qt::PointingHandCursor);
    auto *closeLayout = new QVBoxLayout(close);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    closeLayout->addWidget(new GlyphLabel(QStringLiteral("close"), theme::red, 26, close), 0, Qt::AlignCenter);
    // The handle is read at the time of the tap. It is still empty while this constructor runs and
    // is filled by setHandle() afterwards.
    close->setOnTap([this] { OverlayManager::instance().closeDialog(m_handle); });
    header->addWidget(close);
    column->addLayout(header);
    auto *rule = new QFrame(body);
    rule->setObjectName(QStringLiteral("addPackagingIssueDivider"));
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    column->addWidget(rule);
    auto *heading = new QLabel(QStringLiteral("Available issues:"), body);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(theme::font(theme::TextStyle::leadStrong));
    theme::setTextColor(heading, theme::textNearBlack);
    column->addWidget(heading);

    // The choices as they stand now; a list that arrives later shows the next
    // time the dialog opens.
    for (const ConfigCache &issue : InboundTransloadController::to().packagingIssues.value())
        m_names << issue.name.value_or(QString());
    // With no choices there is no chip holder, no flow layout and no subscription. rebuildChips()
    // uses the layout without a null check, so it must be called only from the other branch.
    if (m_names.isEmpty()) {
        auto *fetching = new QLabel(QString::fromLatin1(kFetchingText), body);
        fetching->setObjectName(QStringLiteral("packagingIssuesFetching"));
        fetching->setTextFormat(Qt::PlainText);
        fetching->setFont(theme::font(theme::TextStyle::body));
        theme::setTextColor(fetching, theme::textSecondary);
        column->addWidget(fetching);
    } else {
        m_chipHolder = new QWidget(body);
        m_flow = new ChipFlowLayout(m_chipHolder, 10);
        column->addWidget(m_chipHolder);
        // Registering a notifier does not run it, hence the direct call that follows for the first
        // set of chips. The notifier is held in a member, so the subscription ends with the
        // dialog.
        m_watch = m_issuePictures.addNotifier([this] { rebuildChips(); });
        rebuildChips();
    }
    auto *attach = new QPushButton(QStringLiteral("Attach these issues to the current transload"), body);
    attach->setObjectName(QStringLiteral("attachIssuesButton"));
    attach->setCursor(Qt::PointingHandCursor);
    attach->setMinimumHeight(46);
    attach->setFont(theme::font(theme::TextStyle::leadStrong));
    // Nothing is left to save at this point: each chip tap has already changed the shared list.
    // Closing with the cross therefore keeps the picks just as this button does.
    connect(attach, &QPushButton::clicked, this, [this] { OverlayManager::instance().closeDialog(m_handle); });
    column->addSpacing(6);
    column->addWidget(attach);
}

QList<EmployeeChip *> AddPackagingIssueDialog::chips() const
{
    return livePointers(m_chips);
}

// Flips one issue. With slots Torn, Wet, Torn, a tap on Torn leaves only Wet, and any pictures of
// both Torn slots go too. A second tap gives Wet, Torn, where the new slot is at the end and has
// no picture.
void AddPackagingIssueDialog::toggle(const QString &name)
{
    bool chosen = false;
    for (const PictureModel &slot : m_issuePictures.value())
        chosen = chosen || slot.pictureType == name;
    // The edit is made on a copy and assigned once, so observers see the finished list and never a
    // half-done one. The assignment runs rebuildChips() through the notifier before this method
    // returns.
    QList<PictureModel> slots = m_issuePictures.value();
    if (chosen)
        slots.removeIf([&name](const PictureModel &slot) { return slot.pictureType == name; });
    else
        slots.append(PictureModel{name, std::nullopt});
    m_issuePictures = slots;
}

void AddPackagingIssueDialog::rebuildChips()
{
    m_chips.clear();
    // This can run from inside the tap of one of these very chips, by way of toggle() and the
    // notifier. Old chips must therefore outlive the call; deleting them directly would destroy
    // the one whose callback is still running.
    clearLayoutLater(m_flow);
    const QList<PictureModel> slots = m_issuePictures.value();
    // Chips follow the order of the choices, not of the slots, so a chip keeps its place when it
    // is selected. A slot whose type is not among the choices gets no chip.
    for (const QString &name : m_names) {
        const bool selected =
            std::any_of(slots.begin(), slots.end(), [&name](const PictureModel &s) { return s.pictureType == name; });
        auto *chip = new EmployeeChip(name, selected, m_chipHolder);
        chip->setObjectName(QStringLiteral("packagingIssueChip"));
        // The name is captured by value, because the loop reference does not last until the tap.
        chip->setOnTap([this, name] { toggle(name); });
        m_flow->addWidget(chip);
        m_chips << chip;
    }
    m_flow->invalidate();
}

EmptyInbound::EmptyInbound(TextController &commentController, QProperty<QString> &emptyInboundPicture,
                           QWidget *parent)
    : TransactionSection(QStringLiteral("emptyInbound"), parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(12);
    column->addWidget(sectionTitle(QStringLiteral("Empty inbound picture"), this));
    QLineEdit *comment = transactionField(&commentController, QStringLiteral("Comments (Optional)"), this);
    comment->setObjectName(QStringLiteral("emptyInboundComment"));
    column->addWidget(comment);
    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("emptyInboundPictureBox"));
    // The fixed width gives the caption and the picture slot a common centre line, and the box as
    // a whole is then centred in the card.
    box->setFixedWidth(360);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 0, 0, 0);
    boxColumn->setSpacing(8);
    auto *caption = greyNote(QStringLiteral("Empty inbound picture"), box);
    caption->setAlignment(Qt::AlignCenter);
    boxColumn->addWidget(caption);
    m_slot = new SinglePictureSlot(emptyInboundPicture, box);
    boxColumn->addWidget(m_slot, 0, Qt::AlignHCenter);
    column->addWidget(box, 0, Qt::AlignHCenter);
}

} // namespace yard
