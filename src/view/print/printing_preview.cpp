/*
 * Shows the print form as cards beside a preview and keeps the widgets in step with m_form, which
 * holds the state. A user's edit goes to the form first; then syncAll or syncChecks copies the
 * form's answer back into the widgets, and a single-shot timer rebuilds the preview once the edits
 * pause. There are two preview panes, one for the tag and one for the label, each built at first
 * use. Printing checks the form, gives the chosen pane the current values and awaits its print
 * operation.
 */
#include "view/print/printing_preview.h"

#include "controller/transload/inbound_transload_controller.h"
#include "utils/launch.h"
#include "utils/turn_queue.h"
#include "view/print/print_pdf_screens.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/popups.h"
#include "widgets/scroll_content.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {


namespace {

// Like the other small builders here, this returns a widget without a parent; the layout that
// takes it makes it a child of the widget the layout belongs to.
TappableBox *card(const QString &name)
{
    auto *box = new TappableBox;
    box->setObjectName(name);
    box->setFill(theme::white);
    box->setRadius(12);
    box->setShadow(theme::softShadow, 1, 8);
    return box;
}

QLabel *heading(const QString &text, const QString &name = QStringLiteral("printCardHeading"))
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(theme::font(theme::TextStyle::subtitleStrong));
    return label;
}

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("printFieldCaption"));
    label->setFont(theme::font(theme::TextStyle::detail));
    return label;
}

QLabel *badge(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setProperty("printBadge", true);
    label->setFont(theme::font(theme::TextStyle::smallStrong));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// A captioned one-line field; read-only ones show their value greyed.
QLineEdit *field(const QString &name, bool readOnly)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    edit->setReadOnly(readOnly);
    edit->setProperty("printField", true);
    edit->setFont(theme::font(theme::TextStyle::lead));
    edit->setMinimumHeight(40);
    // The hint is for on-screen keyboards and does not filter what is typed. The text goes to the
    // form as it is, and the form's error functions judge it.
    if (!readOnly)
        edit->setInputMethodHints(Qt::ImhDigitsOnly);
    return edit;
}

QWidget *captioned(const QString &text, QWidget *content)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(caption(text));
    column->addWidget(content);
    return box;
}

// An error line keeps its room while it is hidden: a message that appears
// never moves the fields under it (the next tap would land elsewhere).
void keepRoom(QLabel *label)
{
    // The room of one line of its own text, as the label measures it.
    const QString text = label->text();
    // Measured with a sample message, since a new error line is still empty. The font must be set
    // before this call: the height is taken once and does not follow a later change of font.
    label->setText(QStringLiteral("Must be >= 1"));
    label->setMinimumHeight(label->sizeHint().height());
    label->setText(text);
    QSizePolicy policy = label->sizePolicy();
    // Without this the layout would give the room of a hidden label to its neighbours, whatever
    // its minimum height.
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
}

// The red line under a field that holds what a tag cannot carry.
QLabel *fieldError(const QString &name)
{
    auto *label = new QLabel;
    label->setObjectName(name);
    label->setFont(theme::font(theme::TextStyle::small));
    label->setWordWrap(true);
    theme::setTextColor(label, theme::accentRed);
    keepRoom(label);
    label->hide();
    return label;
}

// A captioned field with its error line under it.
QWidget *checked(const QString &text, QWidget *content, QLabel *error)
{
    auto *box = captioned(text, content);
    // Relies on the column layout that captioned gives its box: the error becomes the third item,
    // after the caption and the field.
    box->layout()->addWidget(error);
    return box;
}

// An empty text stands for "no error" and hides the line; its room stays, thanks to keepRoom.
void showError(QLabel *label, const QString &text)
{
    if (!label)
        return;
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

void setTextKeepingCursor(QLineEdit *edit, const QString &text)
{
    // setText moves the cursor to the end, so it is called only when the texts differ. While the
    // form holds just what the user typed, a sync leaves the cursor in the middle of the number
    // where it was.
    if (edit && edit->text() != text)
        edit->setText(text);
}

QWidget *tile(const QString &label, const QString &value, const QString &name)
{
    auto *box = new TappableBox;
    box->setObjectName(name);
    box->setFill(theme::pageBackground);
    box->setRadius(10);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(2);
    column->addWidget(caption(label));
    auto *text = new QLabel(value);
    // syncAll finds the equipment number's label by this name, "equipmentNumberTile" with "Value"
    // after it, so the suffix must stay the same in both places.
    text->setObjectName(name + QStringLiteral("Value"));
    // Shows characters such as "<" as written; by default a label may take such text for markup.
    text->setTextFormat(Qt::PlainText);
    text->setFont(theme::font(theme::TextStyle::subtitleStrong));
    column->addWidget(text);
    return box;
}

// Holds the second line of a picker entry. syncSecondCarPicker sets it only while incomplete
// pallets are in use; without it the delegate draws an ordinary one-line entry.
constexpr int kPalletDetailsRole = Qt::UserRole + 1;

// An entry of the second-car picker: the equipment number, and for an
// incomplete pallet a second line with its bags and its pallet number.
class SecondCarDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Makes room for two lines: paint takes 4 off the top and the bottom, so a height of 46
        // leaves 38, which is 19 for each line.
        if (!index.data(kPalletDetailsRole).toString().isEmpty())
            size.setHeight(std::max(size.height(), 46));
        return size;
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString details = index.data(kPalletDetailsRole).toString();
        if (details.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        // The style still draws the entry's background and its selected state, but with the text
        // cleared, or the default line would lie under the two lines painted below.
        plain.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter);
        const QRect box = option.rect.adjusted(10, 4, -10, -4);
        // The view uses the same painter for its other entries, so the pen and font set here must
        // be put back.
        painter->save();
        painter->setPen(theme::textPrimary);
        painter->setFont(theme::font(theme::TextStyle::leadStrong));
        painter->drawText(QRect(box.left(), box.top(), box.width(), box.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        // The lower half starts where the upper one ends. Halves are whole pixels: a box 39 high
        // gives two lines of 19 and leaves one pixel over.
        const QRect second(box.left(), box.top() + box.height() / 2, box.width(), box.height() / 2);
        painter->setFont(theme::iconFont(14));
        painter->setPen(theme::textSecondary);
        painter->drawText(second, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("shopping_bag"));
        painter->setFont(theme::font(theme::TextStyle::detail));
        // Starts 20 further right, to leave room for the icon at the start of the line.
        painter->drawText(second.adjusted(20, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, details);
        painter->restore();
    }
};

// Turns a print task into one without a result, for launch. The task is taken by value, so it
// lives in this coroutine until the print is done.
QCoro::Task<void> printed(QCoro::Task<bool> print)
{
    co_await std::move(print);
}

} // namespace

// The form is created before any widget, because the card builders read the customer and the
// commodity type from it. It is a child of the screen and goes with it.
PrintingPreview::PrintingPreview(PrintPreviewForm::Source source, QWidget *parent)
    : QWidget(parent)
    , m_form(new PrintPreviewForm(std::move(source), this))
{
    setObjectName(QStringLiteral("printingPreview"));
    m_previewTimer.setSingleShot(true);
    connect(&m_previewTimer, &QTimer::timeout, this, &PrintingPreview::rebuildPreview);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(12);
    // The title bar has a layout of its own, so syncAll can replace the bar without touching the
    // rows below.
    m_barHolder = new QVBoxLayout;
    m_barHolder->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_barHolder);

    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    outer->addLayout(row, 1);

    // Left: the cards, in a scroll area that takes them as it is styled, so
    // that they are styled once, under the parents they stay in.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("printingPreviewForm"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *cards = new QWidget(scroll->viewport());
    cards->setObjectName(QStringLiteral("printingPreviewCards"));
    auto *column = new QVBoxLayout(cards);
    column->setContentsMargins(4, 4, 8, 4);
    column->setSpacing(16);
    m_labelTypeCard = buildLabelTypeCard();
    column->addWidget(m_labelTypeCard);
    column->addWidget(buildEquipmentCard());
    m_configCard = buildPrintConfigurationCard();
    column->addWidget(m_configCard);
    m_customCard = buildCustomDetailsCard();
    column->addWidget(m_customCard);
    column->addWidget(buildActionButtons());
    column->addStretch(1);
    row->addWidget(scroll, 5);
    setScrollContentOnPolish(scroll, cards);

    // Right: the preview card.
    // 750 high where the window allows, shorter on a smaller one: the
    // screen then still fits its window and the form beside it scrolls.
    auto *previewCard = card(QStringLiteral("printPreviewCard"));
    previewCard->setMaximumHeight(750);
    previewCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_previewColumn = new QVBoxLayout(previewCard);
    m_previewColumn->setContentsMargins(16, 14, 16, 14);
    m_previewColumn->setSpacing(10);
    m_previewHeading = heading(QStringLiteral("Print Preview"));
    m_previewColumn->addWidget(m_previewHeading);
    // The panes of pages go between the heading and this; in place of
    // pages that would print what the scanner refuses.
    m_previewProblem = new QLabel;
    m_previewProblem->setObjectName(QStringLiteral("printPreviewProblem"));
    m_previewProblem->setFont(theme::font(theme::TextStyle::body));
    m_previewProblem->setWordWrap(true);
    m_previewProblem->setAlignment(Qt::AlignCenter);
    m_previewProblem->setTextFormat(Qt::PlainText);
    theme::setTextColor(m_previewProblem, theme::accentRed);
    m_previewProblem->hide();
    m_previewColumn->addWidget(m_previewProblem, 1);
    auto *previewHolder = new QVBoxLayout;
    previewHolder->addWidget(previewCard, 1);
    row->addLayout(previewHolder, 3);

    // The candidate list and its busy flag redraw the picker.
    auto &transload = InboundTransloadController::to();
    // Connected after the cards are built, since the slot writes to the picker and its spinner.
    // With this as the context, the connections end when the screen is destroyed.
    m_candidatesWatch = connect(&transload.inboundEquipment, &LoadState::changed, this,
                                &PrintingPreview::syncSecondCarPicker);
    m_candidatesBusyWatch = connect(&transload.inboundEquipment, &LoadState::busyChanged, this,
                                    &PrintingPreview::syncSecondCarPicker);

    // The form is loaded before its choice is read: customLabelChosen decides which pane is built
    // now, and paneShown asks the form whether that pane may be seen.
    m_form->loadData();
    // The pane of the choice now; the other, a turn later (each takes a
    // frame's worth of work).
    if (m_form->customLabelChosen)
        labelScreen();
    else
        tagScreen();
    // Each getter returns its pane when there is one, so this builds only what is still missing.
    // The added pane has no values yet; the label switch calls rebuildPreview, which fills it when
    // it is chosen.
    nextTurn(this, [this] {
        tagScreen();
        labelScreen();
    });
    // The widgets take over the loaded form first. The first preview is then requested directly,
    // without the timer's delay.
    syncAll();
    rebuildPreview();
}

// Builds the pane at its first use and returns the same one afterwards. It goes in front of the
// label's pane, or in front of the problem text while there is no label pane, so the column reads
// heading, tag, label, problem whichever pane is built first.
UniversalPrintPdfScreen *PrintingPreview::tagScreen()
{
    if (!m_tagScreen) {
        auto *card = m_previewHeading->parentWidget();
        m_tagScreen = new UniversalPrintPdfScreen(card);
        // Set as the pane is made, because a sync that ran earlier could not hide a pane that did
        // not exist.
        m_tagScreen->setVisible(paneShown(false));
        // Above the label's pane.
        m_previewColumn->insertWidget(m_previewColumn->indexOf(m_labelScreen ? static_cast<QWidget *>(m_labelScreen)
                                                                             : m_previewProblem),
                                      m_tagScreen, 1);
    }
    return m_tagScreen;
}

CustomLabelPdfScreen *PrintingPreview::labelScreen()
{
    if (!m_labelScreen) {
        auto *card = m_previewHeading->parentWidget();
        m_labelScreen = new CustomLabelPdfScreen(card);
        m_labelScreen->setVisible(paneShown(true));
        // Right above the problem text is also right below the tag's pane, if that one is there
        // already, so no second case is needed as in tagScreen.
        m_previewColumn->insertWidget(m_previewColumn->indexOf(m_previewProblem), m_labelScreen, 1);
    }
    return m_labelScreen;
}

// Tells whether the pane of one kind may be seen: true asks for the label, false for the tag. At
// most one of the two answers is true. While the form reports a problem both are false, and the
// problem text takes the panes' place.
bool PrintingPreview::paneShown(bool custom) const
{
    return m_form->previewProblem().isEmpty() && m_form->customLabelChosen == custom;
}

PrintingPreview::~PrintingPreview() = default;

QWidget *PrintingPreview::buildLabelTypeCard()
{
    auto *box = card(QStringLiteral("printLabelTypeCard"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(18, 14, 18, 14);
    row->setSpacing(14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addWidget(heading(QStringLiteral("Custom Label")));
    auto *line = new QLabel(QStringLiteral("Additional service is required for this loading instruction. Print the "
                                           "customizable label instead of the standard pallet tag."));
    line->setObjectName(QStringLiteral("printCardNote"));
    line->setWordWrap(true);
    line->setFont(theme::font(theme::TextStyle::detail));
    texts->addWidget(line);
    row->addLayout(texts, 1);
    m_labelSwitch = new ToggleSwitch(box);
    m_labelSwitch->setObjectName(QStringLiteral("labelTypeSwitch"));
    // This switch changes which document is previewed, so the pages are rebuilt at once, where the
    // other inputs go through the timer.
    connect(m_labelSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        m_form->setCustomLabelChosen(on);
        syncAll();
        rebuildPreview();
    });
    row->addWidget(m_labelSwitch);
    m_labelBadge = badge(QStringLiteral("labelTypeBadge"));
    // Wide enough to keep the switch beside it from shifting much as the badge changes between
    // "Custom Label" and "Standard Tag".
    m_labelBadge->setMinimumWidth(110);
    row->addWidget(m_labelBadge);
    return box;
}

QWidget *PrintingPreview::buildEquipmentCard()
{
    auto *box = card(QStringLiteral("printEquipmentCard"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(18, 14, 18, 16);
    column->setSpacing(10);
    column->addWidget(heading(QStringLiteral("Equipment Information")));
    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(10);
    // The first car's number is set once the screen opens; the tile follows
    // the form (read below, after loadData).
    tiles->addWidget(tile(QStringLiteral("Equipment Number"), QString(), QStringLiteral("equipmentNumberTile")), 1);
    // The customer and the commodity type are read once, while the card is built. Of the three
    // tiles, syncAll refreshes only the equipment number.
    tiles->addWidget(tile(QStringLiteral("Customer"), m_form->customer(), QStringLiteral("customerTile")), 1);
    tiles->addWidget(tile(QStringLiteral("Commodity Type"), m_form->commodityType(), QStringLiteral("commodityTile")), 1);
    column->addLayout(tiles);
    return box;
}

QWidget *PrintingPreview::buildPrintConfigurationCard()
{
    auto *box = card(QStringLiteral("printConfigurationCard"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(18, 14, 18, 16);
    column->setSpacing(12);

    auto *head = new QHBoxLayout;
    head->addWidget(heading(QStringLiteral("Print Configuration")), 1);
    head->addWidget(caption(QStringLiteral("Cars per sheet:")));
    m_carsSwitch = new ToggleSwitch(box);
    m_carsSwitch->setObjectName(QStringLiteral("carsPerSheetSwitch"));
    // The number of cars decides which inputs are visible, the second car's box or the copies
    // field, so the whole form is synced and not only the checks.
    connect(m_carsSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        m_form->setTwoCars(on);
        syncAll();
        schedulePreview();
    });
    head->addWidget(m_carsSwitch);
    m_carsBadge = badge(QStringLiteral("carsPerSheetBadge"));
    m_carsBadge->setMinimumWidth(70);
    head->addWidget(m_carsBadge);
    column->addLayout(head);

    column->addWidget(caption(QStringLiteral("Car Details")));
    auto *car = new QHBoxLayout;
    car->setSpacing(10);
    m_carNumber = field(QStringLiteral("carNumberField"), true);
    m_batchNumber = field(QStringLiteral("batchNumberField"), true);
    m_bagsNumber = field(QStringLiteral("bagsNumberField"), false);
    // The field already shows the typed text, so syncAll is not needed; schedulePreview refreshes
    // the errors and the buttons.
    connect(m_bagsNumber, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form->setBagsNumber(text);
        schedulePreview();
    });
    car->addWidget(captioned(QStringLiteral("Car Number"), m_carNumber), 1);
    car->addWidget(captioned(QStringLiteral("Batch Number"), m_batchNumber), 1);
    m_bagsError = fieldError(QStringLiteral("bagsNumberError"));
    car->addWidget(checked(QStringLiteral("Number of Bags"), m_bagsNumber, m_bagsError), 1);
    column->addLayout(car);

    // The second car.
    auto *second = new TappableBox;
    second->setObjectName(QStringLiteral("secondCarBox"));
    second->setFill(theme::pageBackground);
    second->setRadius(10);
    m_secondCarBox = second;
    auto *secondColumn = new QVBoxLayout(second);
    secondColumn->setContentsMargins(14, 10, 14, 12);
    secondColumn->setSpacing(10);
    auto *secondHead = new QHBoxLayout;
    secondHead->addWidget(heading(QStringLiteral("Second Car Details")), 1);
    secondHead->addWidget(caption(QStringLiteral("Use Incomplete pallet:")));
    m_incompleteSwitch = new ToggleSwitch(second);
    m_incompleteSwitch->setObjectName(QStringLiteral("useIncompletePalletSwitch"));
    connect(m_incompleteSwitch, &QAbstractButton::clicked, this, [this](bool on) {
        m_form->setUseIncompletePallet(on);
        syncAll();
        schedulePreview();
    });
    secondHead->addWidget(m_incompleteSwitch);
    secondColumn->addLayout(secondHead);

    auto *pickerHolder = new QWidget;
    auto *pickerStack = new QVBoxLayout(pickerHolder);
    pickerStack->setContentsMargins(0, 0, 0, 0);
    auto *spinnerBox = new QWidget;
    spinnerBox->setObjectName(QStringLiteral("secondCarSpinner"));
    spinnerBox->setFixedHeight(56);
    auto *spinnerLayout = new QHBoxLayout(spinnerBox);
    spinnerLayout->addWidget(new CircularProgress(spinnerBox, 20), 0, Qt::AlignCenter);
    m_pickerSpinner = spinnerBox;
    m_picker = new QComboBox;
    m_picker->setObjectName(QStringLiteral("secondCarPicker"));
    m_picker->setFont(theme::font(theme::TextStyle::lead));
    m_picker->setMinimumHeight(40);
    m_picker->setPlaceholderText(QStringLiteral("Select inbound"));
    // The combo box does not take ownership of a delegate, so the picker is made its parent and
    // deletes it.
    m_picker->setItemDelegate(new SecondCarDelegate(m_picker));
    // Comes with a choice by the user, not with the index set by a sync. The number is read from
    // the entry's data, not its text: "No Inbound" carries an empty string, so choosing it passes
    // an empty number to the form. It is read before syncAll, which empties and refills the
    // picker.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        m_form->chooseCandidate(m_picker->itemData(index).toString());
        syncAll();
        schedulePreview();
    });
    // The spinner and the picker share one place under the caption; syncSecondCarPicker shows one
    // of them at a time.
    pickerStack->addWidget(spinnerBox);
    pickerStack->addWidget(m_picker);
    secondColumn->addWidget(captioned(QStringLiteral("Additional Car"), pickerHolder));
    auto *secondFields = new QHBoxLayout;
    secondFields->setSpacing(10);
    m_batchNumber2 = field(QStringLiteral("batchNumber2Field"), true);
    m_bagsNumber2 = field(QStringLiteral("bagsNumber2Field"), false);
    connect(m_bagsNumber2, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form->setBagsNumber2(text);
        schedulePreview();
    });
    secondFields->addWidget(captioned(QStringLiteral("Batch Number"), m_batchNumber2), 1);
    m_bags2Error = fieldError(QStringLiteral("bagsNumber2Error"));
    secondFields->addWidget(checked(QStringLiteral("Number of Bags"), m_bagsNumber2, m_bags2Error), 1);
    secondColumn->addLayout(secondFields);
    column->addWidget(second);

    // Print options.
    column->addWidget(caption(QStringLiteral("Print Options")));
    auto *options = new QHBoxLayout;
    options->setSpacing(10);
    m_copies = field(QStringLiteral("copiesField"), false);
    connect(m_copies, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form->setCopies(text);
        schedulePreview();
    });
    m_copiesError = fieldError(QStringLiteral("copiesError"));
    // The box with its caption and error line is kept, so that syncAll can hide all three together
    // on a sheet for two cars.
    m_copiesBox = checked(QStringLiteral("Copies"), m_copies, m_copiesError);
    options->addWidget(m_copiesBox, 1);
    m_startNumber = field(QStringLiteral("startingPalletNumberField"), false);
    // Runs the full sync, where the copies and bags fields refresh only the checks. The cursor
    // stays in place as long as the form keeps the text as typed.
    connect(m_startNumber, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form->setStartingPalletNumber(text);
        syncAll();
        schedulePreview();
    });
    auto *start = new QWidget;
    auto *startColumn = new QVBoxLayout(start);
    startColumn->setContentsMargins(0, 0, 0, 0);
    startColumn->setSpacing(4);
    startColumn->addWidget(caption(QStringLiteral("Starting Pallet Number")));
    startColumn->addWidget(m_startNumber);
    // This text lasts until the first syncChecks, which puts the form's message in its place or
    // hides the line.
    m_startError = new QLabel(QStringLiteral("Must be >= 1"));
    m_startError->setObjectName(QStringLiteral("startingNumberError"));
    m_startError->setFont(theme::font(theme::TextStyle::small));
    m_startError->setWordWrap(true);
    keepRoom(m_startError);
    startColumn->addWidget(m_startError);
    options->addWidget(start, 1);
    column->addLayout(options);
    return box;
}

QWidget *PrintingPreview::buildCustomDetailsCard()
{
    auto *box = card(QStringLiteral("customLabelDetailsCard"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(18, 14, 18, 16);
    column->setSpacing(10);
    column->addWidget(heading(QStringLiteral("Custom Label Details")));
    auto *line = new QLabel(QStringLiteral("Set by the loading instruction - printed exactly as configured."));
    line->setObjectName(QStringLiteral("printCardNote"));
    line->setFont(theme::font(theme::TextStyle::detail));
    column->addWidget(line);
    auto *rows = new TappableBox;
    rows->setObjectName(QStringLiteral("customLabelRows"));
    rows->setFill(theme::pageBackground);
    rows->setRadius(10);
    // Filled by syncCustomDetails, which empties it and builds the rows anew at each sync.
    m_customRows = new QVBoxLayout(rows);
    m_customRows->setContentsMargins(14, 10, 14, 10);
    m_customRows->setSpacing(8);
    column->addWidget(rows);
    m_customCopies = field(QStringLiteral("customCopiesField"), false);
    // Writes the same number of copies in the form as the field on the configuration card. That
    // other field catches up at the next syncAll, which also runs when the label switch brings its
    // card back.
    connect(m_customCopies, &QLineEdit::textEdited, this, [this](const QString &text) {
        m_form->setCopies(text);
        schedulePreview();
    });
    m_customCopiesError = fieldError(QStringLiteral("customCopiesError"));
    column->addWidget(checked(QStringLiteral("Copies"), m_customCopies, m_customCopiesError));
    return box;
}

QWidget *PrintingPreview::buildActionButtons()
{
    auto *bar = new QWidget;
    bar->setObjectName(QStringLiteral("printActionButtons"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // The doubled ampersand shows as one; a single one would mark the next character as a keyboard
    // shortcut.
    m_printButton = new QPushButton(QStringLiteral("Generate && Print"));
    m_printButton->setObjectName(QStringLiteral("generateAndPrintButton"));
    m_printButton->setProperty("variant", QStringLiteral("accent"));
    m_printButton->setIcon(QIcon());
    m_printButton->setMinimumHeight(48);
    m_a4Button = new QPushButton(QStringLiteral("A4"));
    m_a4Button->setObjectName(QStringLiteral("printA4Button"));
    m_a4Button->setProperty("variant", QStringLiteral("secondary"));
    m_a4Button->setMinimumHeight(48);
    m_a4Button->setMinimumWidth(110);
    // A click handler cannot await, so the print is launched as a task of its own. The two
    // connections below copy this function, because the local variable is gone by the time a
    // button is clicked.
    auto press = [this](bool a4) {
        launch(printed(generateAndPrint(a4)), a4 ? QStringLiteral("A4 print") : QStringLiteral("tag print"));
    };
    connect(m_printButton, &QPushButton::clicked, this, [press] { press(false); });
    connect(m_a4Button, &QPushButton::clicked, this, [press] { press(true); });
    row->addWidget(m_printButton, 1);
    row->addWidget(m_a4Button);
    return bar;
}

// Copies the whole form into the widgets, for use after a change that can reach beyond the field
// being edited. It does not feed back into the form: the handlers listen to clicked, textEdited
// and activated, which are not emitted when code sets a checked state, a text or an index.
void PrintingPreview::syncAll()
{
    const PrintPreviewForm &f = *m_form;
    // The bar takes its title as it is built, so a new title needs a new bar. Comparing first
    // avoids rebuilding it at each sync.
    if (m_shownTitle != f.title()) {
        m_shownTitle = f.title();
        while (QLayoutItem *item = m_barHolder->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        m_barHolder->addWidget(new CustomizedAppBar(m_shownTitle));
    }
    m_labelTypeCard->setVisible(f.customLabelAvailable());
    m_labelSwitch->setChecked(f.customLabelChosen);
    m_labelBadge->setText(f.customLabelChosen ? QStringLiteral("Custom Label") : QStringLiteral("Standard Tag"));
    if (auto *value = findChild<QLabel *>(QStringLiteral("equipmentNumberTileValue")))
        value->setText(f.carNumber);

    // The two cards exclude each other: the configuration card belongs to the standard tag, the
    // details card to the custom label.
    m_configCard->setVisible(!f.customLabelChosen);
    m_customCard->setVisible(f.customLabelChosen);
    m_carsSwitch->setChecked(f.numberOfCars == 2);
    m_carsBadge->setText(f.numberOfCars == 2 ? QStringLiteral("2 Cars") : QStringLiteral("1 Car"));
    setTextKeepingCursor(m_carNumber, f.carNumber);
    setTextKeepingCursor(m_batchNumber, f.batchNumber);
    setTextKeepingCursor(m_bagsNumber, f.bagsNumber);
    m_secondCarBox->setVisible(f.numberOfCars == 2);
    m_incompleteSwitch->setChecked(f.useIncompletePallet);
    setTextKeepingCursor(m_batchNumber2, f.batchNumber2);
    setTextKeepingCursor(m_bagsNumber2, f.bagsNumber2);
    // With two cars the copies field goes and the second car's box above takes over.
    m_copiesBox->setVisible(f.numberOfCars == 1);
    // Both copies fields show the same value, so the number survives a change between tag and
    // label.
    setTextKeepingCursor(m_copies, f.copies);
    setTextKeepingCursor(m_customCopies, f.copies);
    setTextKeepingCursor(m_startNumber, f.startingPalletNumber);
    syncChecks();
    syncSecondCarPicker();
    syncCustomDetails();
}

// Refills the picker from the form's candidates. It runs at each syncAll and also when the inbound
// list or its busy flag changes, so it reads what it needs afresh and takes nothing from the
// entries shown before.
void PrintingPreview::syncSecondCarPicker()
{
    auto &transload = InboundTransloadController::to();
    const bool busy = transload.inboundEquipment.isBusy();
    m_pickerSpinner->setVisible(busy);
    m_picker->setVisible(!busy);
    // Clearing, adding and selecting would each report a change of index. The blocker keeps the
    // picker quiet until the function returns.
    const QSignalBlocker quiet(m_picker);
    m_picker->clear();
    const auto rows = m_form->candidates();
    if (rows.empty())
        m_picker->addItem(QStringLiteral("No Inbound"), QString());
    for (const AllInboundDatum &row : rows) {
        // The number is both text and data: the text is what the user sees, the data is what the
        // choice handler reads and findData compares.
        m_picker->addItem(*row.equipmentNumber, *row.equipmentNumber);
        if (m_form->useIncompletePallet)
            m_picker->setItemData(m_picker->count() - 1,
                                  QStringLiteral("%1    Pallet: %2")
                                      .arg(row.assignedAmount ? QString::number(*row.assignedAmount)
                                                              : QStringLiteral("N/A"),
                                           row.totalAssignedAmount.value_or(QStringLiteral("N/A"))),
                                  kPalletDetailsRole);
    }
    // Index -1 selects nothing, and the picker shows "Select inbound". The test for empty comes
    // first because "No Inbound" has an empty string as its data, which findData could match. A
    // chosen car that is no longer among the candidates also gives -1.
    const int chosen = m_form->carNumber2.isEmpty() ? -1 : m_picker->findData(m_form->carNumber2);
    m_picker->setCurrentIndex(chosen);
}

// Builds the read-only list of what the label will carry: a row for each configured field, then a
// divider and the notes if there are any. Everything is deleted and made again, so no row keeps a
// value from an earlier form state.
void PrintingPreview::syncCustomDetails()
{
    while (QLayoutItem *item = m_customRows->takeAt(0)) {
        // A nested layout does not own the widgets it arranges, so they are deleted one by one
        // before it. A row that is a widget takes its inner layout and labels with it.
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *child = inner->takeAt(0)) {
                delete child->widget();
                delete child;
            }
        }
        delete item->widget();
        delete item;
    }
    const CustomLabelValues values = m_form->labelValues();
    const auto fields = values.fields();
    if (fields.empty()) {
        auto *none = new QLabel(QStringLiteral("No fields configured for this label."));
        none->setObjectName(QStringLiteral("customLabelNoFields"));
        none->setFont(theme::font(theme::TextStyle::body));
        m_customRows->addWidget(none);
    }
    for (const auto &f : fields) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("customLabelRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *name = new QLabel(f.caption.toUpper());
        name->setObjectName(QStringLiteral("customLabelRowName"));
        name->setFont(theme::font(theme::TextStyle::detailStrong));
        // The value is shown without blanks at its ends, " A12 " as "A12"; one that is empty or
        // only blanks shows as "--", so the row is never left without a value.
        auto *value = new QLabel(f.value.trimmed().isEmpty() ? QStringLiteral("--") : f.value.trimmed());
        value->setObjectName(QStringLiteral("customLabelRowValue"));
        value->setTextFormat(Qt::PlainText);
        value->setFont(theme::font(theme::TextStyle::leadStrong));
        line->addWidget(name);
        line->addStretch(1);
        line->addWidget(value);
        m_customRows->addWidget(row);
    }
    QStringList notes;
    if (values.showTransloadedBy())
        notes << QStringLiteral("Transloaded By (KVL logo)");
    if (values.showMadeInCanada())
        notes << QStringLiteral("Made In Canada");
    if (!values.freeText().isEmpty())
        notes << values.freeText();
    // The divider comes only with at least one note. A label without fields can still have notes;
    // they then follow the "No fields" line.
    if (!notes.isEmpty()) {
        auto *divider = new QFrame;
        divider->setObjectName(QStringLiteral("customLabelDivider"));
        divider->setFrameShape(QFrame::HLine);
        m_customRows->addWidget(divider);
    }
    for (const QString &note : notes) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("customLabelNote"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        line->addWidget(new GlyphLabel(QStringLiteral("check_circle"), theme::success, 18, row));
        auto *text = new QLabel(note);
        text->setTextFormat(Qt::PlainText);
        text->setFont(theme::font(theme::TextStyle::body));
        line->addWidget(text, 1);
        m_customRows->addWidget(row);
    }
}

// Refreshes what depends on the validity of the inputs: error lines, buttons, the problem text and
// the visible pane. It leaves the input texts alone, so it can run at each keystroke.
void PrintingPreview::syncChecks()
{
    const PrintPreviewForm &f = *m_form;
    const bool custom = f.customLabelChosen;
    // Errors go only to the card in use; the fields of the hidden card get an empty text. The
    // copies error moves with the choice: under m_copies for the tag, under m_customCopies for the
    // label.
    showError(m_startError, custom ? QString() : f.startingNumberError());
    showError(m_copiesError, custom ? QString() : f.copiesError());
    showError(m_customCopiesError, custom ? f.copiesError() : QString());
    showError(m_bagsError, custom ? QString() : f.bagsNumberError());
    showError(m_bags2Error, custom ? QString() : f.bagsNumber2Error());
    m_printButton->setEnabled(f.buttonsEnabled());
    m_a4Button->setEnabled(f.buttonsEnabled());
    // The pages show only what the scanner will read back; until then the
    // card says what stands in the way.
    const QString problem = f.previewProblem();
    m_previewProblem->setText(problem);
    m_previewProblem->setVisible(!problem.isEmpty());
    // The pane not built yet is hidden as it comes.
    if (m_tagScreen || !custom)
        tagScreen()->setVisible(paneShown(false));
    if (m_labelScreen || custom)
        labelScreen()->setVisible(paneShown(true));
}

// The checks run at once, so errors and buttons follow each keystroke, while the pages wait for a
// pause. Starting a running timer restarts it: with a delay of, say, 300 ms, edits at 0 and 200
// give one rebuild at 500.
void PrintingPreview::schedulePreview()
{
    syncChecks();
    m_previewTimer.start(Timings::current().printPreviewDelayMs);
}

void PrintingPreview::rebuildPreview()
{
    // A direct call also covers the edits the timer was waiting for, so stopping it avoids a
    // second rebuild of the same values.
    m_previewTimer.stop();
    // The pane then keeps the pages it had; whether they are seen is decided by syncChecks, not
    // here.
    if (!m_form->previewable())
        return;
    if (m_form->customLabelChosen)
        labelScreen()->setValues(m_form->labelValues());
    else
        tagScreen()->setValues(m_form->tagValues());
}

// Prints the chosen document on the tag sheet or on A4. The result is false if the form does not
// allow printing, if its check returns a message, if the pane printed nothing, or if the screen
// was destroyed during the print.
QCoro::Task<bool> PrintingPreview::generateAndPrint(bool a4)
{
    // The buttons are disabled in this state; the test here covers calls that do not come from a
    // button.
    if (!m_form->buttonsEnabled())
        co_return false;
    const QString stop = m_form->printCheck();
    if (!stop.isEmpty()) {
        showErrorSnackBar(stop);
        co_return false;
    }
    // The documents print what the inputs hold now, also when the preview
    // has not caught up with the last keystroke.
    QPointer<PrintingPreview> self(this);
    PrintPdfPane *pane = nullptr;
    if (m_form->customLabelChosen) {
        // The pane makes its print document from its own stored values, so they must be set before
        // the print starts. Setting them also starts a rebuild of the pictures, which the print
        // does not wait for.
        labelScreen()->setValues(m_form->labelValues());
        pane = m_labelScreen;
    } else {
        tagScreen()->setValues(m_form->tagValues());
        pane = m_tagScreen;
    }
    // setValues has just started the rebuild that the timer was waiting to ask for.
    m_previewTimer.stop();
    auto print = a4 ? pane->generateAndPrintPdfA4() : pane->generateAndPrintPdf();
    const bool printed = co_await std::move(print);
    // The screen can be destroyed while the print runs, so no member may be used after the wait
    // unless this test has passed.
    if (!self)
        co_return false;
    co_return printed;
}

} // namespace yard
