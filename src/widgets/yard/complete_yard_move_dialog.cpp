/*
 * Builds the form that completes a move in transit and sends it to YardController. The constructor
 * takes the row, works out the destination from it and lays out the summary cards, the date field
 * and the button. open() then puts the form into an overlay card and stores the handle that the
 * close and complete actions use, so it has to be called before either can act on the overlay. The
 * date starts at the present time, can change through an awaited picker, and is read when the
 * button's action runs.
 */
#include "widgets/yard/complete_yard_move_dialog.h"

#include "controller/yard/yard_controller.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/closing_save.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"
#include "widgets/transaction/release_offer_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QVBoxLayout>

namespace yard {

namespace {

// One of the three cards: icon, small label, bold value.
QWidget *_infoCard(const QString &icon, const QString &label, const QString &value, const QString &name)
{
    // The box has no parent yet; adding it to the cards' layout gives it one. No tap handler is
    // set, as the box serves here for its fill, outline and round corners.
    auto *box = new TappableBox;
    box->setObjectName(name);
    box->setFill(theme::pageBackground);
    box->setOutline(theme::divider, 1);
    box->setRadius(10);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(4);
    column->addWidget(new GlyphLabel(icon, theme::navy, 20, box));
    column->addWidget(theme::textLabel(label, theme::TextStyle::small, theme::textSecondary, box));
    QLabel *text = theme::textLabel(value, theme::TextStyle::leadStrong, theme::textNearBlack, box);
    // The value's name follows from the card's: "yardMoveFrom" gives "yardMoveFromValue", so each
    // of the three values can be found by its own name.
    text->setObjectName(name + QStringLiteral("Value"));
    column->addWidget(text);
    return box;
}

} // namespace

// m_to is worked out from m_row and not from the parameter, which has been moved from by then.
// This relies on m_row being declared before m_to, since members are initialised in the order of
// their declaration.
CompleteYardMoveDialog::CompleteYardMoveDialog(InTransitEquipment row, QWidget *parent)
    : QWidget(parent)
    , m_row(std::move(row))
    , m_to(YardController::inTransitDestination(m_row))
    , m_movementDate(Clock::now().toLocalTime())
    , m_picker([](QDateTime initial) { return pickReleaseDateTime(std::move(initial), QDate(2025, 1, 1)); })
{
    setObjectName(QStringLiteral("completeYardMoveDialog"));
    setFixedWidth(560);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new TappableBox(this);
    header->setObjectName(QStringLiteral("completeYardMoveHeader"));
    header->setFill(theme::navy);
    header->setRadius(16);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 14, 12, 14);
    headerRow->setSpacing(10);
    headerRow->addWidget(new GlyphLabel(QStringLiteral("local_shipping"), theme::white, 22, header));
    headerRow->addWidget(theme::textLabel(QStringLiteral("Complete Yard Move"), theme::TextStyle::subtitleStrong, theme::white, header), 1);
    auto *close = new TappableBox(header);
    close->setObjectName(QStringLiteral("completeYardMoveClose"));
    close->setFixedSize(32, 32);
    auto *closeRow = new QHBoxLayout(close);
    closeRow->setContentsMargins(0, 0, 0, 0);
    closeRow->addWidget(new GlyphLabel(QStringLiteral("close"), theme::white, 20, close), 0, Qt::AlignCenter);
    // The handle is read at the tap, not now: it is set in open(), after this constructor has run.
    close->setOnTap([this] { OverlayManager::instance().closeDialog(m_handle); });
    headerRow->addWidget(close);
    column->addWidget(header);

    auto *body = new QWidget(this);
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(20, 16, 20, 20);
    bodyColumn->setSpacing(12);
    auto *cards = new QHBoxLayout;
    cards->setSpacing(10);
    cards->addWidget(_infoCard(QStringLiteral("inventory_2"), QStringLiteral("Container"),
                               m_row.equipmentNumber.value_or(QStringLiteral("--")), QStringLiteral("yardMoveContainer")),
                     1);
    // Here "--" stands for an absent location alone; an empty text would be shown empty. The
    // destination below is a plain text, so there it is emptiness that gives "--".
    cards->addWidget(_infoCard(QStringLiteral("logout"), QStringLiteral("From"),
                               m_row.lastYardLocation.value_or(QStringLiteral("--")), QStringLiteral("yardMoveFrom")),
                     1);
    cards->addWidget(_infoCard(QStringLiteral("login"), QStringLiteral("To"),
                               m_to.isEmpty() ? QStringLiteral("--") : m_to, QStringLiteral("yardMoveTo")),
                     1);
    bodyColumn->addLayout(cards);

    bodyColumn->addWidget(theme::textLabel(QStringLiteral("Movement Date & Time"), theme::TextStyle::detailStrong, theme::textNearBlack, body));
    auto *dateBox = new TappableBox(body);
    dateBox->setObjectName(QStringLiteral("yardMoveDate"));
    dateBox->setFill(theme::white);
    dateBox->setOutline(theme::inputBorder, 1);
    dateBox->setRadius(8);
    dateBox->setFixedHeight(48);
    auto *dateRow = new QHBoxLayout(dateBox);
    dateRow->setContentsMargins(12, 0, 12, 0);
    dateRow->setSpacing(8);
    dateRow->addWidget(new GlyphLabel(QStringLiteral("schedule"), theme::textSecondary, 20, dateBox));
    m_dateText = theme::textLabel(QString(), theme::TextStyle::leadStrong, theme::textNearBlack, dateBox);
    m_dateText->setObjectName(QStringLiteral("yardMoveDateText"));
    dateRow->addWidget(m_dateText, 1);
    dateRow->addWidget(new GlyphLabel(QStringLiteral("edit"), theme::textSecondary, 18, dateBox));
    // The picker is a coroutine and the tap handler a plain callback, so launch() starts the task
    // instead of awaiting it.
    dateBox->setOnTap([this] { launch(pickMovementDate(), QStringLiteral("movement date choice")); });
    bodyColumn->addWidget(dateBox);
    // Comes after m_dateText is made, because setMovementDate writes to that label. The argument
    // is a copy, so moving it back into the same member does no harm.
    setMovementDate(m_movementDate);

    m_complete = new AnimatedButton(QStringLiteral("Complete Yard Move"), body);
    m_complete->setObjectName(QStringLiteral("completeYardMoveButton"));
    m_complete->setMinimumHeight(48);
    QLinearGradient green(0, 0, 1, 0);
    // In ObjectMode the coordinates are fractions of the painted object, so 0 to 1 runs from the
    // left edge to the right one at whatever width the button has.
    green.setCoordinateMode(QGradient::ObjectMode);
    green.setColorAt(0, theme::buttonSuccess);
    green.setColorAt(1, theme::success);
    m_complete->setGradient(green);
    // Runs when the button's action is started, so it sends the date held at that moment,
    // including one picked after the form opened. The lambda is no coroutine itself: it returns
    // the task of closeWhenTaken, so its own captures need not outlast a suspension.
    m_complete->setAction([this]() -> QCoro::Task<bool> {
        return closeWhenTaken(m_handle, YardController::to().completeInTransitMove(m_row, m_movementDate, m_to));
    });
    bodyColumn->addWidget(m_complete);
    column->addWidget(body);
}

// Wraps the form in a card and shows it. The form becomes the card's child and is destroyed with
// it, so after this call the card decides its lifetime.
QPointer<OverlayDialog> CompleteYardMoveDialog::open()
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("completeYardMoveCard"));
    card->setFill(theme::white);
    card->setRadius(16);
    card->setShadow(theme::softShadow, 8, 24);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    setParent(card);
    column->addWidget(this);
    // The barrier is dismissible, so the form can go away while a picker is still being awaited;
    // pickMovementDate guards against that.
    m_handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    return m_handle;
}

QCoro::Task<void> CompleteYardMoveDialog::pickMovementDate()
{
    // Taken before the wait, because `this` may be destroyed during it. After the wait no member
    // is touched until the pointer has been tested.
    QPointer<CompleteYardMoveDialog> self(this);
    // The pickers open on today and the time of now, not on an earlier
    // choice.
    auto picking = m_picker(Clock::now().toLocalTime());
    const std::optional<QDateTime> picked = co_await std::move(picking);
    // Leaving the picker without a choice gives none, and the date already set stays.
    if (!self || !picked)
        co_return;
    setMovementDate(*picked);
}

// Keeps the stored date and the text on screen in step. Assigning m_movementDate directly would
// send a date other than the one shown.
void CompleteYardMoveDialog::setMovementDate(QDateTime date)
{
    m_movementDate = std::move(date);
    m_dateText->setText(dateFormatAMPM().format(m_movementDate));
}

} // namespace yard
