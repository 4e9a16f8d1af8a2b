/*
 * Collects one cleaning record in a form and saves it, with a two-page date and time picker for
 * its start and end. The To side shows the characteristics given at construction; the From side is
 * typed, filled from a found record, or copied from those same characteristics when the end-of-day
 * switch is on. State sits in members and input widgets, and the redraw methods turn it into what
 * is visible, so code that changes such a member must call the matching one. The search results
 * stay in InboundTransloadController, whose load signals rebuild the candidate panel. On save,
 * form() gathers the entries for cleaning_log::save().
 */
#include "widgets/transload/cleaning_log_dialog.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/fields/month_calendar.h"
#include "widgets/fields/picker_steps.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"


#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <functional>

namespace yard {

namespace {

// A row that is no object, a missing key and a value that is no string all give an empty text: a
// grade stored as the number 5 reads as empty.
QString textOf(const boost::json::value &row, std::string_view key)
{
    if (!row.is_object())
        return {};
    const auto *v = row.as_object().if_contains(key);
    return v && v->is_string() ? json::fromStd(v->as_string()) : QString();
}

// Keeps "missing" apart from "empty": an absent or non-string value gives nullopt, while an empty
// string comes back as one. The matching of specifications takes the optional as it is.
std::optional<QString> optTextOf(const boost::json::value &row, std::string_view key)
{
    if (!row.is_object())
        return std::nullopt;
    const auto *v = row.as_object().if_contains(key);
    if (!v || !v->is_string())
        return std::nullopt;
    return json::fromStd(v->as_string());
}

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// A column's heading: icon, coloured title and an optional trailing part.
QWidget *sectionHeader(const QString &icon, const QString &title, const QColor &color, QWidget *trailing = nullptr)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new GlyphLabel(icon, color, 18, row));
    layout->addWidget(theme::textLabel(title, theme::TextStyle::subtitleStrong, color));
    if (trailing)
        layout->addWidget(trailing);
    // The stretch takes the spare width, so icon, title and trailing part stay together on the
    // left.
    layout->addStretch(1);
    return row;
}

InboundTransloadController &transload()
{
    return InboundTransloadController::to();
}

} // namespace

// --- CleaningLogTimePicker ------------------------------------------------------

CleaningLogTimePicker::CleaningLogTimePicker(const QDateTime &initial, Picked onPicked, QWidget *parent)
    : OverlayCard(parent)
    , m_onPicked(std::move(onPicked))
{
    setObjectName(QStringLiteral("cleaningLogTimePicker"));
    setFill(theme::white);
    setRadius(16);
    setFixedWidth(420);
    // The first page added becomes the current one, so the picker opens on the date page; the time
    // page is reached through acceptDate().
    m_pages = new QStackedLayout(this);
    // Makes the button row for either page. Only the name and the action of OK differ; both Cancel
    // buttons end in cancel(). The row gets its owner when the page's layout takes it in.
    const auto buttons = [this](QWidget *page, const QString &okName, std::function<void()> ok) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        auto *cancelButton = new QPushButton(QStringLiteral("CANCEL"), page);
        cancelButton->setObjectName(QStringLiteral("timePickerCancel"));
        connect(cancelButton, &QPushButton::clicked, this, &CleaningLogTimePicker::cancel);
        row->addWidget(cancelButton);
        auto *okButton = new QPushButton(QStringLiteral("OK"), page);
        okButton->setObjectName(okName);
        connect(okButton, &QPushButton::clicked, this, std::move(ok));
        row->addWidget(okButton);
        return row;
    };
    auto *datePage = new QWidget(this);
    auto *dateColumn = new QVBoxLayout(datePage);
    dateColumn->setContentsMargins(20, 18, 20, 12);
    dateColumn->addWidget(theme::textLabel(QStringLiteral("Select date"), theme::TextStyle::subtitleStrong, theme::textNearBlack));
    m_calendar = monthCalendar(datePage);
    m_calendar->setObjectName(QStringLiteral("cleaningLogCalendar"));
    m_calendar->setMinimumDate(QDate(2024, 1, 1));
    // One day is 86,400 seconds, so the last day on offer is tomorrow and an end after midnight
    // can still be entered.
    m_calendar->setMaximumDate(Clock::now().addSecs(86'400).date());
    // Set after the two limits, so the date is held to the range of this picker.
    m_calendar->setSelectedDate(initial.date());
    dateColumn->addWidget(m_calendar);
    dateColumn->addLayout(buttons(datePage, QStringLiteral("dateOk"), [this] { acceptDate(); }));
    m_pages->addWidget(datePage);

    auto *timePage = new QWidget(this);
    auto *timeColumn = new QVBoxLayout(timePage);
    timeColumn->setContentsMargins(20, 18, 20, 12);
    timeColumn->addWidget(theme::textLabel(QStringLiteral("Select time"), theme::TextStyle::subtitleStrong, theme::textNearBlack));
    // Seconds are dropped, as the display shows none: 14:35:50 starts as 14:35:00.
    m_time = new QTimeEdit(QTime(initial.time().hour(), initial.time().minute()), timePage);
    m_time->setObjectName(QStringLiteral("cleaningLogTime"));
    m_time->setDisplayFormat(QStringLiteral("hh:mm AP"));
    m_time->setFont(theme::font(theme::TextStyle::display));
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setMinimumHeight(64);
    timeColumn->addWidget(m_time);
    timeColumn->addLayout(buttons(timePage, QStringLiteral("timeOk"), [this] { acceptTime(); }));
    m_pages->addWidget(timePage);
}

// To be called once after construction: it sets the handle that acceptTime() and cancel() need to
// close the picker.
QPointer<OverlayDialog> CleaningLogTimePicker::open()
{
    m_handle = OverlayManager::instance().openDialog(this, true);
    return m_handle;
}

void CleaningLogTimePicker::acceptDate()
{
    // The time page has no member of its own; it is found as the parent the time editor was
    // created with. The chosen date is not reported yet, acceptTime() reads it from the calendar.
    stepToPage(m_pages, m_time->parentWidget());
}

// Everything needed after closing is first copied to locals, because closing the overlay can
// delete this picker. The callback therefore runs last and from the local copy.
void CleaningLogTimePicker::acceptTime()
{
    const QTime time = m_time->time();
    // Joins the two pages, with zero seconds: 10 May and 02:35 PM become 10 May, 14:35:00.
    const QDateTime picked(m_calendar->selectedDate(), QTime(time.hour(), time.minute(), 0));
    const Picked onPicked = m_onPicked;
    const QPointer<OverlayDialog> handle = m_handle;
    // Emptied before the close, so that nothing set off by closing can report a second result.
    m_onPicked = nullptr;
    OverlayManager::instance().closeDialog(handle);
    if (onPicked)
        onPicked(picked);
}

// Reports nullopt, which lets the caller tell a cancelled picker from a picked time. The order is
// that of acceptTime(): take the callback, close, then call.
void CleaningLogTimePicker::cancel()
{
    const Picked onPicked = m_onPicked;
    m_onPicked = nullptr;
    OverlayManager::instance().closeDialog(m_handle);
    if (onPicked)
        onPicked(std::nullopt);
}

// --- AuditCleaningLogDialog -----------------------------------------------------

AuditCleaningLogDialog::AuditCleaningLogDialog(CleaningLogCharacteristics current, QWidget *parent)
    : OverlayCard(parent)
    , m_current(std::move(current))
    , m_start(Clock::now())
    , m_end(m_start.addSecs(cleaning_log::kDefaultCleaningSeconds))
    , m_machines(cleaning_log::machinesFor(m_current))
{
    // The initialisers above read members set before them: m_end starts from m_start and
    // m_machines from m_current. Members are initialised in the order of their declaration, so the
    // class must keep that order.
    setObjectName(QStringLiteral("auditCleaningLogDialog"));
    setFill(theme::white);
    setRadius(16);
    setFixedWidth(720);
    // Bulk leaves nothing to choose, so the machine is set from the start; otherwise it comes from
    // chooseMachine().
    if (cleaning_log::isBulk(m_current))
        m_machine = QString::fromLatin1(cleaning_log::kBulk);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Holds just the scrolling middle part. The header and the footer are added to the outer
    // layout directly and so stay out of the scroll area.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("cleaningLogContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(22, 6, 22, 6);
    column->setSpacing(12);

    outer->addWidget(buildHeader(content));
    column->addLayout(buildEnds());
    // The end-of-day line.
    m_eodLine = theme::textLabel(QStringLiteral("End of Day cleaning — no \"To\" info is recorded."), theme::TextStyle::detailStrong, theme::red600,
                      QStringLiteral("eodLine"));
    column->addWidget(m_eodLine);

    column->addLayout(buildTimes(content));
    addMachines(column, content);
    // The crew.
    column->addWidget(new EmployeeSelection(false, false, content));

    QWidget *footerBox = buildFooter(content);
    outer->addWidget(new FitScrollArea(content, this), 1);
    outer->addWidget(footerBox);

    InboundTransloadController &c = transload();
    // Both signals are needed: one brings new results, the other tells when a search starts or
    // ends, which shows or removes the spinner.
    connect(&c.fromEquipmentSummary, &LoadState::changed, this, [this] { redrawCandidates(); });
    connect(&c.fromEquipmentSummary, &LoadState::busyChanged, this, [this] { redrawCandidates(); });
    // The first drawing waits until here because the redraw methods use the chips, cards, labels
    // and panel without checking that they exist. The last one also shows results the controller
    // may already hold.
    redrawEndOfDay();
    redrawMachines();
    redrawTimes();
    redrawCandidates();
}

// The title, the EOD switch and the close box.
QWidget *AuditCleaningLogDialog::buildHeader(QWidget *content)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new GlyphLabel(QStringLiteral("cleaning_services"), theme::navy, 26, content));
    header->addWidget(theme::textLabel(QStringLiteral("Audit Cleaning Log"), theme::TextStyle::title, theme::textNearBlack,
                            QStringLiteral("cleaningLogTitle")),
                      1);
    m_eodChip = new TappableBox(content);
    m_eodChip->setObjectName(QStringLiteral("eodChip"));
    m_eodChip->setRadius(16);
    auto *chipRow = new QHBoxLayout(m_eodChip);
    chipRow->setContentsMargins(12, 4, 8, 4);
    chipRow->addWidget(theme::textLabel(QStringLiteral("EOD Clean"), theme::TextStyle::detailStrong, theme::textNearBlack));
    m_eodSwitch = new QCheckBox(m_eodChip);
    m_eodSwitch->setObjectName(QStringLiteral("eodSwitch"));
    // A tap on the switch arrives here as a toggle; setEndOfDay() blocks this signal when it moves
    // the switch itself.
    connect(m_eodSwitch, &QCheckBox::toggled, this, &AuditCleaningLogDialog::setEndOfDay);
    chipRow->addWidget(m_eodSwitch);
    header->addWidget(m_eodChip);
    auto *close = new QPushButton(QStringLiteral("✕"), content);
    close->setObjectName(QStringLiteral("cleaningLogClose"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { OverlayManager::instance().closeDialog(m_handle); });
    header->addWidget(close);
    // The title, the EOD switch and the close box stay in view while the
    // rest scrolls.
    auto *headerBox = new QWidget(this);
    headerBox->setObjectName(QStringLiteral("cleaningLogHeader"));
    // Setting the layout also makes this box the parent of the widgets in it, which were created
    // as children of the scrolling content.
    headerBox->setLayout(header);
    header->setContentsMargins(22, 18, 22, 6);
    return headerBox;
}

// The From and To columns.
QLayout *AuditCleaningLogDialog::buildEnds()
{
    auto *columns = new QHBoxLayout;
    columns->setSpacing(16);
    auto *fromColumn = new QVBoxLayout;
    fromColumn->addWidget(sectionHeader(QStringLiteral("arrow_upward"), QStringLiteral("From"), theme::orange600));
    fromColumn->addWidget(buildFromCard());
    // Keeps the card at the top when the other column is the taller one.
    fromColumn->addStretch(1);
    columns->addLayout(fromColumn, 1);
    auto *toColumn = new QVBoxLayout;
    // Made here but shown and hidden by redrawEndOfDay(), hence the member.
    m_toEodChip = theme::textLabel(QStringLiteral("EOD — N/A"), theme::TextStyle::smallStrong, theme::red600, QStringLiteral("toEodChip"));
    toColumn->addWidget(sectionHeader(QStringLiteral("arrow_downward"), QStringLiteral("To"), theme::blue600, m_toEodChip));
    toColumn->addWidget(buildInfoCard());
    toColumn->addStretch(1);
    columns->addLayout(toColumn, 1);
    return columns;
}

// The start, end and date boxes.
QLayout *AuditCleaningLogDialog::buildTimes(QWidget *content)
{
    auto *times = new QHBoxLayout;
    times->setSpacing(12);
    // Builds one captioned box and hands its value label back through `text`. The label starts
    // empty: redrawTimes() fills the start and end ones later.
    const auto timeField = [content](const QString &caption, const QString &name, QLabel **text) {
        auto *box = new TappableBox(content);
        box->setObjectName(name);
        box->setFill(theme::grey100);
        box->setOutline(theme::grey300, 1);
        box->setRadius(10);
        box->setCursor(Qt::PointingHandCursor);
        auto *col = new QVBoxLayout(box);
        col->setContentsMargins(12, 8, 12, 8);
        col->setSpacing(2);
        col->addWidget(theme::textLabel(caption, theme::TextStyle::small, theme::grey600));
        *text = theme::textLabel(QString(), theme::TextStyle::bodyStrong, theme::textNearBlack, name + QStringLiteral("Text"));
        col->addWidget(*text);
        return box;
    };
    m_startField = timeField(QStringLiteral("Start Clean Time"), QStringLiteral("startCleanTime"), &m_startText);
    m_startField->setOnTap([this] { pickStart(); });
    m_endField = timeField(QStringLiteral("End Clean Time"), QStringLiteral("endCleanTime"), &m_endText);
    m_endField->setOnTap([this] { pickEnd(); });
    // A local is enough for this label: its text is set once, just below, and the box gets no tap
    // action.
    QLabel *dateText = nullptr;
    auto *dateBox = timeField(QStringLiteral("Date"), QStringLiteral("cleaningDate"), &dateText);
    dateText->setText(DateFormat(QStringLiteral("dd MMM, yyyy")).format(Clock::today()));
    times->addWidget(m_startField, 1);
    times->addWidget(m_endField, 1);
    times->addWidget(dateBox, 1);
    return times;
}

// The machine's title and its chips.
void AuditCleaningLogDialog::addMachines(QVBoxLayout *column, QWidget *content)
{
    auto *machineTitle = new QHBoxLayout;
    machineTitle->setSpacing(0);
    machineTitle->addWidget(theme::textLabel(QStringLiteral("Machine"), theme::TextStyle::leadStrong, theme::textNearBlack));
    m_machineHint = theme::textLabel(QStringLiteral("  (pick Bagger 1 or Bagger 2)"), theme::TextStyle::detail, theme::grey600,
                          QStringLiteral("machineHint"));
    // The hint asks for a choice, so it is hidden for bulk, where the machine is already set.
    m_machineHint->setVisible(!cleaning_log::isBulk(m_current));
    machineTitle->addWidget(m_machineHint);
    machineTitle->addStretch(1);
    column->addLayout(machineTitle);
    m_machineHolder = new QWidget(content);
    auto *machineRow = new QHBoxLayout(m_machineHolder);
    machineRow->setContentsMargins(0, 0, 0, 0);
    machineRow->setSpacing(10);
    // Each chip carries its machine in a property, which redrawMachines() compares with the chosen
    // one, and a common object name, by which machineChips() finds it. Renaming either means
    // changing those methods too.
    for (const QString &machine : m_machines) {
        auto *chip = new TappableBox(m_machineHolder);
        chip->setObjectName(QStringLiteral("machineChip"));
        chip->setProperty("machine", machine);
        chip->setRadius(16);
        chip->setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(chip);
        row->setContentsMargins(14, 6, 14, 6);
        row->setSpacing(6);
        auto *tick = new GlyphLabel(QStringLiteral("check"), theme::red, 16, chip);
        tick->setObjectName(QStringLiteral("machineTick"));
        row->addWidget(tick);
        row->addWidget(theme::textLabel(machine, theme::TextStyle::bodyStrong, theme::textNearBlack));
        // The name is captured by value, since the loop's reference is gone when the tap comes.
        chip->setOnTap([this, machine] { chooseMachine(machine); });
        machineRow->addWidget(chip);
    }
    machineRow->addStretch(1);
    column->addWidget(m_machineHolder);
}

// The Save button.
QWidget *AuditCleaningLogDialog::buildFooter(QWidget *content)
{
    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    m_save = new AnimatedButton(QStringLiteral("Save"), content);
    m_save->setObjectName(QStringLiteral("cleaningLogSave"));
    m_save->setFixedSize(140, 45);
    m_save->setAction([this] { return save(); });
    footer->addWidget(m_save);
    // Save stays in view under the scrolling part.
    auto *footerBox = new QWidget(this);
    footerBox->setObjectName(QStringLiteral("cleaningLogFooter"));
    // As with the header, this takes over the button that was created under the scrolling content.
    footerBox->setLayout(footer);
    footer->setContentsMargins(22, 8, 22, 16);
    return footerBox;
}

// Serves both cards: the fixed height and caption width make the rows of From and To line up.
// placePanel() relies on the caption width and the spacing as well.
QWidget *AuditCleaningLogDialog::fromRow(const QString &caption, QWidget *input)
{
    auto *row = new QWidget;
    row->setFixedHeight(46);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel *name = theme::textLabel(caption, theme::TextStyle::detailStrong, theme::grey600);
    name->setFixedWidth(72);
    layout->addWidget(name);
    layout->addWidget(input, 1);
    return row;
}

QWidget *AuditCleaningLogDialog::buildFromCard()
{
    auto *card = new TappableBox;
    card->setObjectName(QStringLiteral("fromCard"));
    card->setFill(theme::white);
    card->setOutline(theme::grey300, 1);
    card->setRadius(12);
    m_fromCard = card;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(0);
    const auto field = [](const QString &name, const QString &hint = {}) {
        auto *edit = new QLineEdit;
        edit->setObjectName(name);
        edit->setPlaceholderText(hint);
        edit->setMinimumHeight(34);
        return edit;
    };
    m_eqNo = field(QStringLiteral("fromEqNo"), QStringLiteral("Search equipment…"));
    // textEdited fires for typing only, not for setText(), so filling the field from code starts
    // no search.
    connect(m_eqNo, &QLineEdit::textEdited, this, [](const QString &text) {
        transload().fromEquipmentSearchField = text;
        launch(transload().onSearchChangedFromEquipment(text), QStringLiteral("cleaning log From search"));
    });
    m_booking = field(QStringLiteral("fromBooking"));
    m_commodity = field(QStringLiteral("fromCommodity"));
    m_grade = field(QStringLiteral("fromGrade"));
    m_spec = new QComboBox;
    m_spec->setObjectName(QStringLiteral("fromSpec"));
    m_spec->setMinimumHeight(34);
    // "N/A" takes index 0, so a specification sits one place further than in its own list: the one
    // at index 2 there is item 3 here. Index -1 means nothing is chosen and shows "Select".
    m_spec->addItem(QStringLiteral("N/A"));
    m_spec->addItems(cleaning_log::commoditySpecifications());
    m_spec->setPlaceholderText(QStringLiteral("Select"));
    m_spec->setCurrentIndex(-1);
    m_lot = field(QStringLiteral("fromLot"));
    m_customer = field(QStringLiteral("fromCustomer"));
    auto *eqInput = new QWidget;
    auto *eqLayout = new QHBoxLayout(eqInput);
    eqLayout->setContentsMargins(0, 0, 0, 0);
    eqLayout->setSpacing(4);
    eqLayout->addWidget(m_eqNo, 1);
    eqLayout->addWidget(new GlyphLabel(QStringLiteral("search"), theme::grey600, 20, eqInput));
    // Kept because placePanel() hangs the candidate panel under this row.
    m_eqRow = fromRow(QStringLiteral("Eq No."), eqInput);
    column->addWidget(m_eqRow);
    column->addWidget(fromRow(QStringLiteral("Booking #"), m_booking));
    column->addWidget(fromRow(QStringLiteral("Commodity"), m_commodity));
    column->addWidget(fromRow(QStringLiteral("Grade"), m_grade));
    column->addWidget(fromRow(QStringLiteral("Spec."), m_spec));
    column->addWidget(fromRow(QStringLiteral("Lot #"), m_lot));
    column->addWidget(fromRow(QStringLiteral("Customer"), m_customer));

    // The candidates float over the rows below "Eq No.".
    auto *panel = new TappableBox(card);
    panel->setObjectName(QStringLiteral("fromCandidates"));
    panel->setFill(theme::white);
    panel->setOutline(theme::orange600, 1.5);
    panel->setRadius(10);
    panel->setShadow(theme::softShadow, 3, 10);
    m_panelColumn = new QVBoxLayout(panel);
    m_panelColumn->setContentsMargins(8, 6, 8, 6);
    m_panelColumn->setSpacing(0);
    // The panel is a child of the card but in none of its layouts, so showing it moves no row. Its
    // geometry comes from placePanel() alone.
    panel->hide();
    m_panel = panel;
    return card;
}

// The value labels are created empty and stored with their key; redrawEndOfDay() fills them from
// the characteristics.
QWidget *AuditCleaningLogDialog::buildInfoCard()
{
    auto *card = new TappableBox;
    card->setObjectName(QStringLiteral("toCard"));
    card->setFill(theme::blue50);
    card->setRadius(12);
    m_toCard = card;
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(0);
    // Caption and key of each row, in display order. The keys must be known to the lookup in
    // redrawEndOfDay(), which answers an unknown one with the customer's name.
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("Eq No."), QStringLiteral("inboundEquipmentNumber")},
        {QStringLiteral("Booking #"), QStringLiteral("bookingNumber")},
        {QStringLiteral("Commodity"), QStringLiteral("commodityName")},
        {QStringLiteral("Grade"), QStringLiteral("grade")},
        {QStringLiteral("Spec."), QStringLiteral("commoditySpecification")},
        {QStringLiteral("Lot #"), QStringLiteral("lotNumber")},
        {QStringLiteral("Customer"), QStringLiteral("customerName")},
    };
    for (const auto &[caption, key] : rows) {
        QLabel *value = theme::textLabel(QString(), theme::TextStyle::bodyStrong, theme::textNearBlack, QStringLiteral("to_") + key);
        m_toValues.append({key, value});
        column->addWidget(fromRow(caption, value));
    }
    return card;
}

// Takes the same keys as the To card. The specification is a combo box and not a line edit, so its
// key gives null, as does an unknown one; callers must check.
QLineEdit *AuditCleaningLogDialog::fromField(const QString &key) const
{
    if (key == QLatin1String("inboundEquipmentNumber"))
        return m_eqNo;
    if (key == QLatin1String("bookingNumber"))
        return m_booking;
    if (key == QLatin1String("commodityName"))
        return m_commodity;
    if (key == QLatin1String("grade"))
        return m_grade;
    if (key == QLatin1String("lotNumber"))
        return m_lot;
    if (key == QLatin1String("customerName"))
        return m_customer;
    return nullptr;
}

// Returns the text as shown, which can be "N/A", and a null string for an unknown key.
QString AuditCleaningLogDialog::toValue(const QString &key) const
{
    for (const auto &[k, value] : m_toValues)
        if (k == key)
            return value->text();
    return {};
}

// Reads the entries as they are at the moment of the call and changes nothing.
CleaningLogForm AuditCleaningLogDialog::form() const
{
    CleaningLogForm f;
    f.endOfDay = m_eod;
    f.from.inboundEquipmentNumber = m_eqNo->text();
    f.from.bookingNumber = m_booking->text();
    f.from.commodityName = m_commodity->text();
    f.from.grade = m_grade->text();
    // Leaves the specification unset both for index -1, nothing chosen, and for index 0, the "N/A"
    // item.
    if (m_spec->currentIndex() > 0)
        f.from.commoditySpecification = m_spec->currentText();
    f.from.lotNumber = m_lot->text();
    f.from.customerName = m_customer->text();
    f.machine = m_machine;
    // The crew is not kept in this dialog: the selection is read from the shared controller.
    f.employees = InspectionController::to().selectedEmployees.value();
    f.start = m_start;
    f.end = m_end;
    return f;
}

// Overwrites the whole From side: switched on, it takes the values of the current characteristics;
// switched off, it is emptied, and anything typed before is lost either way.
void AuditCleaningLogDialog::setEndOfDay(bool on)
{
    // Differs only when the call comes from code and not from the switch. The blocker then keeps
    // the toggle from calling this method a second time.
    if (m_eodSwitch->isChecked() != on) {
        const QSignalBlocker quiet(m_eodSwitch);
        m_eodSwitch->setChecked(on);
    }
    m_eod = on;
    CleaningLogFrom from = on ? cleaning_log::fromCurrent(m_current) : CleaningLogFrom{};
    // A braced list in a range-for needs elements of one type, so each pair must be a line edit
    // with the same kind of string.
    for (auto [edit, text] : {std::pair{m_eqNo, from.inboundEquipmentNumber}, std::pair{m_booking, from.bookingNumber},
                              std::pair{m_commodity, from.commodityName}, std::pair{m_grade, from.grade},
                              std::pair{m_lot, from.lotNumber}, std::pair{m_customer, from.customerName}})
        edit->setText(text);
    // setText() does not reach the search handler, so the controller's search text is brought in
    // line by hand.
    transload().fromEquipmentSearchField = from.inboundEquipmentNumber;
    // The added 1 skips the "N/A" item. A specification that is not in the list has index -1 and
    // so lands on 0, "N/A"; a missing one clears the choice.
    m_spec->setCurrentIndex(from.commoditySpecification
                                ? int(cleaning_log::commoditySpecifications().indexOf(*from.commoditySpecification)) + 1
                                : -1);
    // The From side is now filled from the current characteristics, so candidates of an earlier
    // search no longer apply.
    if (on)
        transload().forgetFromEquipmentCandidates();
    redrawEndOfDay();
}

// Draws what depends on m_eod: the switch's chip, the two notices, the To values and the dimming.
// It reads only members, so it can be called again at any time after construction.
void AuditCleaningLogDialog::redrawEndOfDay()
{
    m_eodChip->setFill(m_eod ? theme::red50 : theme::grey100);
    m_eodChip->setOutline(m_eod ? theme::red600 : theme::grey300, 1);
    m_toEodChip->setVisible(m_eod);
    m_eodLine->setVisible(m_eod);
    // Looks up the value for a key of the To card; the final return serves "customerName".
    const auto value = [this](const QString &key) -> std::optional<QString> {
        if (key == QLatin1String("inboundEquipmentNumber"))
            return m_current.inboundEquipmentNumber;
        if (key == QLatin1String("bookingNumber"))
            return m_current.bookingNumber;
        if (key == QLatin1String("commodityName"))
            return m_current.commodityName;
        if (key == QLatin1String("grade"))
            return m_current.grade;
        if (key == QLatin1String("commoditySpecification"))
            return m_current.commoditySpecification;
        if (key == QLatin1String("lotNumber"))
            return m_current.lotNumber;
        return m_current.customerName;
    };
    for (const auto &[key, label] : m_toValues) {
        const auto v = value(key);
        // "N/A" stands for three cases: end of day is on, the value is missing, or it is empty.
        label->setText(m_eod || !v || v->isEmpty() ? QStringLiteral("N/A") : *v);
    }
    // The effect is made at the first call and reused after that; the card owns it.
    auto *dim = qobject_cast<QGraphicsOpacityEffect *>(m_toCard->graphicsEffect());
    if (!dim) {
        dim = new QGraphicsOpacityEffect(m_toCard);
        m_toCard->setGraphicsEffect(dim);
    }
    dim->setOpacity(m_eod ? 0.4 : 1.0);
    // Not dimmed, the card draws itself: the effect only dims.
    dim->setEnabled(m_eod);
    // While end of day is on, the mouse passes through the dimmed card as if it were not there.
    m_toCard->setAttribute(Qt::WA_TransparentForMouseEvents, m_eod);
}

// A name that is not among the offered machines is ignored and the earlier choice stays.
void AuditCleaningLogDialog::chooseMachine(const QString &machine)
{
    if (!m_machines.contains(machine))
        return;
    m_machine = machine;
    redrawMachines();
}

QList<TappableBox *> AuditCleaningLogDialog::machineChips() const
{
    return m_machineHolder->findChildren<TappableBox *>(QStringLiteral("machineChip"));
}

void AuditCleaningLogDialog::redrawMachines()
{
    // All chips are redrawn from m_machine, so the one chosen before loses its mark in the same
    // pass.
    for (TappableBox *chip : machineChips()) {
        const bool chosen = chip->property("machine").toString() == m_machine;
        chip->setProperty("chosen", chosen);
        chip->setFill(chosen ? theme::red50 : theme::white);
        chip->setOutline(chosen ? theme::red : theme::grey300, chosen ? 2 : 1);
        if (auto *tick = chip->findChild<QWidget *>(QStringLiteral("machineTick")))
            tick->setVisible(chosen);
    }
}

// Moves the end along to the default length after the new start, replacing an end picked earlier;
// to set both, set the start first. If the default were 1800 seconds, a start at 10:00 would give
// an end at 10:30.
void AuditCleaningLogDialog::setStart(const QDateTime &start)
{
    m_start = start;
    m_end = start.addSecs(cleaning_log::kDefaultCleaningSeconds);
    redrawTimes();
}

void AuditCleaningLogDialog::setEnd(const QDateTime &end)
{
    m_end = end;
    redrawTimes();
}

void AuditCleaningLogDialog::redrawTimes()
{
    m_startText->setText(dateFormatAMPM().format(m_start));
    m_endText->setText(dateFormatAMPM().format(m_end));
}

// The picker is an overlay of its own and can outlast this dialog, so its callback holds a guarded
// pointer. A cancelled picker reports nullopt and changes nothing.
void AuditCleaningLogDialog::pickStart()
{
    QPointer<AuditCleaningLogDialog> self(this);
    (new CleaningLogTimePicker(m_start, [self](std::optional<QDateTime> picked) {
        if (self && picked)
            self->setStart(*picked);
    }))->open();
}

// Opens on the present end and, unlike pickStart(), changes that time alone.
void AuditCleaningLogDialog::pickEnd()
{
    QPointer<AuditCleaningLogDialog> self(this);
    (new CleaningLogTimePicker(m_end, [self](std::optional<QDateTime> picked) {
        if (self && picked)
            self->setEnd(*picked);
    }))->open();
}

// Cleared entries remain children of the panel until the event loop deletes them, so a call right
// after a redraw can still find them.
QList<TappableBox *> AuditCleaningLogDialog::candidateEntries() const
{
    return m_panel->findChildren<TappableBox *>(QStringLiteral("fromCandidate"));
}

// Rebuilds the panel from the controller's load, with three outcomes: a spinner while it is busy,
// a hidden panel when there are no rows, and otherwise one entry for each row.
void AuditCleaningLogDialog::redrawCandidates()
{
    // Everything the panel showed goes, the widgets of its inner rows (the
    // spinner and "Searching…") too: left behind, they stayed painted over
    // the first result.
    std::function<void(QLayout *)> clear = [&clear](QLayout *layout) {
        // Taking an item out of the layout leaves its widget a child of the panel, so the widget
        // has to be hidden and deleted separately. The function calls itself for nested rows,
        // which is why it is a std::function captured by reference.
        while (QLayoutItem *item = layout->takeAt(0)) {
            if (QWidget *w = item->widget()) {
                w->hide();
                // Deleted later and not at once, because the redraw can be set off from the tap
                // handler of an entry that is itself being removed.
                w->deleteLater();
            } else if (QLayout *inner = item->layout()) {
                clear(inner);
            }
            // takeAt() hands over ownership of the item. For a nested row the item is the layout
            // itself, which has just been emptied.
            delete item;
        }
    };
    clear(m_panelColumn);
    const InboundTransloadController &c = transload();
    // Asked before the rows are read, so results of the previous search are not offered while a
    // new one runs.
    if (c.fromEquipmentSummary.isBusy()) {
        auto *row = new QHBoxLayout;
        row->addWidget(new CircularProgress(m_panel, 16));
        row->addWidget(theme::textLabel(QStringLiteral("Searching…"), theme::TextStyle::detail, theme::grey600, QStringLiteral("fromSearching")), 1);
        m_panelColumn->addLayout(row);
        m_panel->show();
        placePanel();
        return;
    }
    const auto &rows = c.fromEquipmentSummary.value().data;
    if (rows.empty()) {
        m_panel->hide();
        return;
    }
    bool first = true;
    for (const auto &row : rows) {
        // A line goes before each entry but the first, so three entries have two lines.
        if (!first) {
            auto *line = new QFrame(m_panel);
            line->setFrameShape(QFrame::HLine);
            line->setObjectName(QStringLiteral("candidateDivider"));
            m_panelColumn->addWidget(line);
        }
        first = false;
        auto *entry = new TappableBox(m_panel);
        entry->setObjectName(QStringLiteral("fromCandidate"));
        entry->setCursor(Qt::PointingHandCursor);
        auto *col = new QVBoxLayout(entry);
        col->setContentsMargins(6, 5, 6, 5);
        col->setSpacing(1);
        col->addWidget(theme::textLabel(orDash(textOf(row, "inboundEquipmentNumber")), theme::TextStyle::bodyStrong, theme::textNearBlack,
                             QStringLiteral("candidateNumber")));
        // Booking and commodity keep their place with a dash when missing, while a missing grade
        // is left out: no booking, commodity "Corn" and grade "A" read "- · Corn · A".
        QString detail = orDash(textOf(row, "bookingNumber")) + QStringLiteral(" · ") + orDash(textOf(row, "commodity"));
        if (const QString grade = textOf(row, "grade"); !grade.isEmpty())
            detail += QStringLiteral(" · ") + grade;
        col->addWidget(theme::textLabel(detail, theme::TextStyle::small, theme::grey600, QStringLiteral("candidateDetail")));
        // The tap needs its own copy of the record, since the controller's list can be replaced or
        // forgotten while the entry is on screen.
        const boost::json::value copy = row;
        entry->setOnTap([this, copy] { applyFromRecord(copy); });
        m_panelColumn->addWidget(entry);
    }
    // Shown before it is placed, because placePanel() returns at once for a hidden panel.
    m_panel->show();
    placePanel();
}

void AuditCleaningLogDialog::placePanel()
{
    // Asks whether the panel is shown within its card, not whether it is on screen, so placing
    // works before the dialog itself is visible.
    if (!m_panel->isVisibleTo(m_fromCard))
        return;
    // Widgets added to a panel that is already shown stay hidden until Qt
    // shows them later, and a hidden widget counts for nothing in the
    // panel's height: show them now, so the height covers them.
    std::function<void(QLayout *)> showItems = [&showItems](QLayout *layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (QWidget *w = item->widget())
                w->show();
            else if (QLayout *inner = item->layout())
                showItems(inner);
        }
    };
    showItems(m_panelColumn);
    // Row and panel are both children of the card, so the row's geometry can be used for the panel
    // as it is.
    const QRect eq = m_eqRow->geometry();
    // Grows with its entries up to 180: a wanted height of 90 stays 90, one of 240 becomes 180.
    const int height = std::min(180, m_panel->sizeHint().height());
    // 80 is the caption's width of 72 plus the spacing of 8, so the panel starts exactly under the
    // input: a row 320 wide gives a panel 240 wide. These numbers must change together with
    // fromRow().
    m_panel->setGeometry(eq.left() + 80, eq.bottom() + 2, eq.width() - 80, height);
    // Puts the panel above its sibling rows, which would otherwise be able to cover it.
    m_panel->raise();
}

// No layout moves the panel, so it is placed again whenever the dialog changes size.
void AuditCleaningLogDialog::resizeEvent(QResizeEvent *event)
{
    OverlayCard::resizeEvent(event);
    placePanel();
}

// Fills the From side from a tapped candidate. The record names two things differently from the
// rest of the dialog: the commodity is under "commodity" and the customer under "shipper". A key
// the record lacks empties its field.
void AuditCleaningLogDialog::applyFromRecord(const boost::json::value &row)
{
    // Setting the texts here starts no search.
    m_eqNo->setText(textOf(row, "inboundEquipmentNumber"));
    transload().fromEquipmentSearchField = m_eqNo->text();
    m_booking->setText(textOf(row, "bookingNumber"));
    m_commodity->setText(textOf(row, "commodity"));
    m_grade->setText(textOf(row, "grade"));
    m_lot->setText(textOf(row, "lotNumber"));
    const auto matched = cleaning_log::matchSpecification(optTextOf(row, "commoditySpecification"));
    // Without a match the box goes back to no choice, -1; a match is shifted by 1 past "N/A", as
    // in setEndOfDay().
    m_spec->setCurrentIndex(matched ? int(cleaning_log::commoditySpecifications().indexOf(*matched)) + 1 : -1);
    m_customer->setText(textOf(row, "shipper"));
    // Comes after the last read of `row`, which belongs to the tapped entry and its handler.
    transload().forgetFromEquipmentCandidates();
    // Takes the keyboard away from the search field, so further keys do not start another search
    // over the chosen record.
    if (QWidget *focused = focusWidget())
        focused->clearFocus();
}

QCoro::Task<bool> AuditCleaningLogDialog::save()
{
    // Nothing of the dialog is touched after the wait: it may have closed.
    const QPointer<OverlayDialog> handle = m_handle;
    // The form and the characteristics are read here, before the first wait, so later edits do not
    // reach this save.
    auto saving = cleaning_log::save(form(), m_current);
    const CleaningLogSaved saved = co_await std::move(saving);
    // When nothing was saved the dialog stays open with its entries, and the operator can try
    // again.
    if (!saved.saved)
        co_return false;
    OverlayManager::instance().closeDialog(handle);
    showSuccessSnackbar(saved.message);
    co_return true;
}

QPointer<OverlayDialog> showAuditCleaningLogDialog(CleaningLogCharacteristics characteristics)
{
    auto *dialog = new AuditCleaningLogDialog(std::move(characteristics));
    // Limits the dialog to nine tenths of the host: 720 for a height of 800. The middle part
    // scrolls when it needs more; without a host there is no limit.
    if (QWidget *window = OverlayManager::instance().host())
        dialog->setMaximumHeight(int(window->height() * 0.9));
    // The false keeps a tap outside from closing the dialog and losing what was entered.
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(dialog, false);
    // The close box and save() both close the dialog through this handle, so it has to be set
    // right after opening.
    dialog->setHandle(handle);
    return handle;
}

} // namespace yard
