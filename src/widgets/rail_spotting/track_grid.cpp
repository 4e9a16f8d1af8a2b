/*
 * Draws a yard's tracks as side-by-side columns and lets the user tap, drag and drop railcars on
 * their numbered slots. TrackGrid builds one column per configured track and refreshes them when
 * the rail-spotting controller signals a change; each TrackSlotList then asks the controller again
 * and rebuilds its slots with their heights. Painting, hit-testing and tooltips work from that one
 * layout, so cardHeight(), firstRow(), buttonsIn() and paintCard() have to agree on sizes. A drag
 * carries the railcar as JSON, and a drop goes to the controller, not straight into a slot. Button
 * taps leave a list as a signal or a callback of the shared options.
 */
#include "widgets/rail_spotting/track_grid.h"

#include "controller/schedule/rail_spotting_controller.h"
#include "utils/json.h"
#include "widgets/chrome/elided_label.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/rail_spotting/railcar_actions.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextStream>
#include <QToolTip>
#include <QWheelEvent>
#include <QVBoxLayout>

namespace yard {

namespace {

using rail_spotting::Datum;

// These heights are summed in cardHeight() and stepped through again in paintCard(), so a row
// whose height or 4-pixel gap changes in one place has to change in the other, or the rows run
// into the buttons and banner at the card's foot.
constexpr int kSlotGap = 6;        // between slots
constexpr int kPad = 8;        // inside a card
constexpr int kFirstRow = 24;
constexpr int kSecondRow = 18;
constexpr int kChipRow = 20;
constexpr int kButtonRow = 30;
constexpr int kBanner = 26;
constexpr int kBadge = 22;

RailSpottingController &rail()
{
    return RailSpottingController::to();
}

// Works on its own copy of the colour, so the shared theme colour keeps its alpha.
QColor tinted(QColor colour, qreal alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

// The styles a railcar's number steps down through until it fits whole.
constexpr theme::TextStyle kNumberStyles[] = {theme::TextStyle::bodyStrong, theme::TextStyle::detailStrong,
                                              theme::TextStyle::smallStrong, theme::TextStyle::captionStrong};
// firstRow() measures the services chip in this style and paintCard() draws it in the same one;
// with two different styles the text would no longer fit the chip made for it.
constexpr theme::TextStyle kChipStyle = theme::TextStyle::captionStrong;

// Where the release chip's text goes, after its lock icon.
QRect releasedTextRect(const QRect &chip)
{
    // The icon box starts 3 pixels in and is 16 wide, so text from 21 leaves 2 pixels after it.
    // wholeTextOf() uses the same rectangle to tell whether the text was cut.
    return chip.adjusted(21, 0, -3, 0);
}

// Reads equipmentTracking and releaseDate without a check, so both must be set; the callers here
// ask only once isReleased() is true. The fixed US English locale keeps month names and AM/PM the
// same whatever the system's language.
QString releasedText(const Datum &railcar)
{
    return QStringLiteral("Released: ")
           + QLocale(QLocale::English, QLocale::UnitedStates)
                 .toString(*railcar.equipmentTracking->releaseDate, QStringLiteral("MMM dd, hh:mm AP"));
}

// The fill and outline of a card: on hold, new or released.
struct CardFrame
{
    QColor fill = theme::white;
    QColor border = theme::divider;
    qreal width = 1;
};

// The order of the tests is the priority: a hold outranks new, and new outranks released. A
// railcar both released and on hold thus gets the red 3-pixel frame, not the orange one.
CardFrame cardFrame(bool onHold, bool isNew, bool released)
{
    if (onHold)
        return {theme::railHoldTint, theme::accentRed, 3};
    if (isNew)
        return {theme::railNewTint, theme::railNewGreen, 2};
    if (released)
        return {theme::railReleasedTint, theme::railReleasedOrange, 2};
    return {};
}

// The commodity in grey and the status in purple, on one line of `inner`
// at `y`, as far as they fit; returns the height taken.
int paintCommodityLine(QPainter &p, const Datum &railcar, const QRect &inner, int y)
{
    // The height returned has to match what cardHeight() reserved: 0 when both texts are empty,
    // otherwise 4 + 18 = 22.
    const QString commodity = railcar.commodityNames.value_or(QString());
    const QString status = railcar.equipmentStatus.value_or(QString());
    if (commodity.isEmpty() && status.isEmpty())
        return 0;
    y += 4;
    const QFont small = theme::font(theme::TextStyle::small);
    const QFontMetrics fm(small);
    p.setFont(small);
    const QString separator = !commodity.isEmpty() && !status.isEmpty() ? QStringLiteral(" | ") : QString();
    // The line is cut as a whole first and split into colours afterwards, so one ellipsis serves
    // both parts. With "Corn" and "Empty" the grey part is the first 4 + 3 characters, "Corn | ",
    // and the rest is purple. If the cut falls inside the commodity, qMin takes the whole
    // shortened text as grey and nothing is left for purple.
    const QString whole = fm.elidedText(commodity + separator + status, Qt::ElideRight, inner.width() + 1);
    const QString greyPart = whole.left(qMin(whole.size(), commodity.size() + separator.size()));
    p.setPen(theme::textSecondary);
    p.drawText(QRect(inner.left(), y, inner.width(), kSecondRow), Qt::AlignLeft | Qt::AlignVCenter, greyPart);
    p.setPen(theme::railStatusPurple);
    // The purple part starts where the grey text ends, measured in the same font the painter has
    // set.
    p.drawText(QRect(inner.left() + fm.horizontalAdvance(greyPart), y, inner.width(), kSecondRow),
               Qt::AlignLeft | Qt::AlignVCenter, whole.mid(greyPart.size()));
    return 4 + kSecondRow;
}

// The released chip: the lock and when the railcar was released.
void paintReleasedChip(QPainter &p, const Datum &railcar, const QRect &chip)
{
    p.setPen(Qt::NoPen);
    p.setBrush(tinted(theme::railReleasedOrange, 0.15));
    p.drawRoundedRect(chip, 6, 6);
    p.setPen(theme::railReleasedOrange);
    p.setFont(theme::iconFont(14));
    p.drawText(QRect(chip.left() + 3, chip.top(), 16, chip.height()), Qt::AlignCenter, QStringLiteral("lock_open"));
    const QFont chipFont = theme::font(theme::TextStyle::captionStrong);
    p.setFont(chipFont);
    const QRect text = releasedTextRect(chip);
    // The width plus one pixel is also the limit wholeTextOf() tests against, so the tooltip
    // agrees with what is cut here.
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(chipFont).elidedText(releasedText(railcar), Qt::ElideRight, text.width() + 1));
}

// One of a card's action buttons (Hold, Release, Outgate).
void paintActionButton(QPainter &p, const QString &name, const QRect &rect)
{
    // Hold is the starting choice, so a name other than "release" or "outgate" is painted as Hold.
    // The names are those buttonsIn() gives out.
    QColor colour = theme::accentRed;
    QString icon = QStringLiteral("pan_tool");
    QString text = QStringLiteral("Hold");
    if (name == QLatin1String("release")) {
        colour = theme::railReleasedOrange;
        icon = QStringLiteral("logout");
        text = QStringLiteral("Release");
    } else if (name == QLatin1String("outgate")) {
        colour = theme::railOutgateTeal;
        icon = QStringLiteral("exit_to_app");
        text = QStringLiteral("Outgate");
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(rect, 6, 6);
    p.setPen(theme::white);
    const QFont label = theme::font(theme::TextStyle::smallStrong);
    const int textWidth = QFontMetrics(label).horizontalAdvance(text);
    // Centres icon and label as one group: 16 pixels of icon and 2 of gap make the 18. On a button
    // 100 wide with a 42-pixel label the group starts (100 - 42 - 18) / 2 = 20 pixels in; on a
    // narrow button it stays at least 4 from the left edge.
    const int start = rect.left() + qMax(4, (rect.width() - textWidth - 18) / 2);
    p.setFont(theme::iconFont(14));
    p.drawText(QRect(start, rect.top(), 16, rect.height()), Qt::AlignCenter, icon);
    p.setFont(label);
    p.drawText(QRect(start + 18, rect.top(), rect.right() - start - 18, rect.height()), Qt::AlignLeft | Qt::AlignVCenter,
               text);
}

// The remove button in a card's corner.
void paintRemoveButton(QPainter &p, const QRect &rect)
{
    p.setPen(Qt::NoPen);
    p.setBrush(theme::accentRed);
    p.drawEllipse(rect);
    p.setPen(theme::white);
    p.setFont(theme::iconFont(14));
    p.drawText(rect, Qt::AlignCenter, QStringLiteral("close"));
}

// The "ON HOLD" banner at the foot of a card.
void paintHoldBanner(QPainter &p, const QRect &inner)
{
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. With inner from 8 and
    // 100 high, bottom() is 107, and the banner runs from 82 to 107, flush with the padding.
    const QRect banner(inner.left(), inner.bottom() + 1 - kBanner, inner.width(), kBanner);
    p.setPen(Qt::NoPen);
    p.setBrush(tinted(theme::accentRed, 0.12));
    p.drawRoundedRect(banner, 6, 6);
    p.setPen(theme::accentRed);
    const QFont bold = theme::font(theme::TextStyle::smallStrong);
    const int textWidth = QFontMetrics(bold).horizontalAdvance(QStringLiteral("ON HOLD"));
    const int start = banner.center().x() - (textWidth + 20) / 2;
    p.setFont(theme::iconFont(15));
    p.drawText(QRect(start, banner.top(), 18, banner.height()), Qt::AlignCenter, QStringLiteral("pan_tool"));
    p.setFont(bold);
    p.drawText(QRect(start + 20, banner.top(), textWidth + 4, banner.height()), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ON HOLD"));
}

} // namespace

// --- One track's slots -------------------------------------------------------------

TrackSlotList::TrackSlotList(sites::TrackConfig track, const TrackGridOptions *options, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_track(std::move(track))
    , m_options(options)
{
    // The options are kept as a pointer, not copied, so they must outlive this list; TrackGrid
    // passes the address of its own member. They are read here already, and again by relayout(),
    // so the pointer may not be null.
    setObjectName(QStringLiteral("trackSlots"));
    setProperty("trackCode", m_track.trackCode);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAcceptDrops(m_options->enableDragDrop);
    setAcceptDrops(m_options->enableDragDrop);
    // Without tracking, moves arrive only while a mouse button is held, which is when
    // mouseMoveEvent() has a use for them.
    viewport()->setMouseTracking(false);
    relayout();
}

// The railcar travels in the drag as JSON, so the receiving list gets a copy rebuilt by decode()
// and needs no pointer back to the list it came from.
QByteArray TrackSlotList::encode(const Datum &railcar)
{
    return json::serialize(railcar.toJson());
}

std::optional<Datum> TrackSlotList::decode(const QByteArray &data)
{
    // Parsing and conversion both report bad data by throwing; either becomes an empty result,
    // which accepts() treats as a refused drop instead of letting the exception out into Qt's
    // event handling.
    try {
        return Datum::fromJson(json::parse(data));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

// Rebuilds the slots, so pointers and references into m_slots from before the call are no longer
// valid.
void TrackSlotList::refresh()
{
    relayout();
    viewport()->update();
}

// A newly placed card has the remove button instead, and a card on hold has the banner where the
// buttons would be. cardHeight() tests the same conditions to reserve the room.
bool TrackSlotList::showsButtons(const Slot &slot) const
{
    return m_options->showActions && slot.railcar && !slot.isNew && !slot.railcar->isOnHoldNow();
}

// Needs slot.railcar set and slot.isNew already decided. The sum follows the rows paintCard()
// draws: a released card with a commodity line and buttons, its chip beside the number, takes 8 +
// 24 + 22 + 24 + 39 + 8 = 125 pixels. The height is not known yet, so firstRow() gets a rectangle
// of height 0; its chipBelow depends on the width alone, which is the one rectOf() gives.
int TrackSlotList::cardHeight(const Slot &slot) const
{
    const Datum &railcar = *slot.railcar;
    const bool isNew = slot.isNew;
    int h = kPad + kFirstRow;
    // A services chip that does not fit beside the number goes under it.
    if (firstRow(slot, QRect(6, 0, viewport()->width() - 12, 0)).chipBelow)
        h += 4 + kChipRow;
    if (!railcar.commodityNames.value_or(QString()).isEmpty() || !railcar.equipmentStatus.value_or(QString()).isEmpty())
        h += 4 + kSecondRow;
    if (railcar.isReleased())
        h += 4 + kChipRow;
    if (m_options->showActions && !isNew && !railcar.isOnHoldNow())
        h += 4 + 1 + 4 + kButtonRow;
    if (railcar.isOnHoldNow())
        h += 4 + kBanner;
    return h + kPad;
}

void TrackSlotList::relayout()
{
    m_slots.clear();
    // Indexed by the sequence itself, so there is one entry more than slots and entry 0 stays
    // empty. A sequence outside 1 to slotCount is left out, which keeps the index in range; a
    // later entry for the same sequence replaces an earlier one.
    std::vector<std::optional<Datum>> bySequence(std::size_t(m_track.slotCount + 1));
    for (auto &[sequence, railcar] : rail().getEquipmentOnTrack(m_track.trackCode)) {
        if (sequence >= 1 && sequence <= m_track.slotCount)
            bySequence[std::size_t(sequence)] = std::move(railcar);
    }
    int top = 0;
    for (int sequence = 1; sequence <= m_track.slotCount; ++sequence) {
        Slot slot;
        slot.sequence = sequence;
        slot.top = top;
        slot.railcar = std::move(bySequence[std::size_t(sequence)]);
        // Has to be set before cardHeight(), which uses it twice: the remove button of a new card
        // narrows the room for the number and chip, and a new card gets no row of action buttons.
        slot.isNew = slot.railcar && rail().isNewlyPlaced(*slot.railcar);
        slot.height = slot.railcar ? cardHeight(slot) : kEmptySlotHeight;
        // Tops are in content coordinates, before scrolling. If the first slot is 100 high, the
        // second starts at 106.
        top += slot.height + kSlotGap;
        m_slots.push_back(std::move(slot));
    }
    // Still includes the gap after the last slot. As rectOf() draws slots 4 pixels lower than
    // their top, 2 of those 6 pixels remain below the last one.
    m_contentHeight = top;
    // Remembered so that resizeEvent() can tell a change of width, which needs a new layout, from
    // a change of height alone.
    m_laidOutWidth = viewport()->width();
    verticalScrollBar()->setRange(0, qMax(0, m_contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(24);
}

void TrackSlotList::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Where a card's chip goes, and so its height, follows the width.
    if (viewport()->width() != m_laidOutWidth)
        relayout();
    // Set again even without a new layout, because the range and page step depend on the
    // viewport's height too. Content of 500 in a viewport of 300 scrolls from 0 to 200; content
    // that fits gives a range of 0.
    verticalScrollBar()->setRange(0, qMax(0, m_contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

QRect TrackSlotList::rectOf(const Slot &slot) const
{
    // Turns content coordinates into viewport coordinates, the ones mouse, drag and tooltip
    // positions use. A slot at top 60 with the bar at 24 is drawn from y = 60 - 24 + 4 = 40. The
    // result goes stale with the next scroll, so callers ask again instead of keeping it.
    return QRect(6, slot.top - verticalScrollBar()->value() + 4, viewport()->width() - 12, slot.height);
}

QRect TrackSlotList::slotRect(int sequence) const
{
    for (const Slot &slot : m_slots) {
        if (slot.sequence == sequence)
            return rectOf(slot);
    }
    return {};
}

// The pointer leads into m_slots and lasts only until the next relayout(). It is null beside the
// slots and below the last one.
const TrackSlotList::Slot *TrackSlotList::slotAt(const QPoint &pos) const
{
    for (const Slot &slot : m_slots) {
        // Each slot also takes the half of the gap next to it, 3 pixels above and below, so
        // neighbouring areas meet without overlapping and a railcar held over a gap still has a
        // target.
        if (rectOf(slot).adjusted(0, -kSlotGap / 2, 0, kSlotGap / 2).contains(pos))
            return &slot;
    }
    return nullptr;
}

std::optional<int> TrackSlotList::sequenceAt(const QPoint &pos) const
{
    const Slot *slot = slotAt(pos);
    return slot ? std::optional<int>(slot->sequence) : std::nullopt;
}

// The one source of button positions, used to paint, to hit-test taps and to find the room in the
// first row. The rectangles are in the coordinates of `r`, so a card painted into a picture at the
// origin gets matching ones. Remove needs a new card and action buttons need one that is not new,
// so the two kinds never come together.
QList<QPair<QString, QRect>> TrackSlotList::buttonsIn(const Slot &slot, const QRect &r) const
{
    QList<QPair<QString, QRect>> out;
    if (!slot.railcar)
        return out;
    const Datum &railcar = *slot.railcar;
    const QRect inner = r.adjusted(kPad, kPad, -kPad, -kPad);
    if (slot.isNew && m_options->onRemove)
        out.append({QStringLiteral("remove"), QRect(inner.right() - 20, inner.top() + 2, 20, 20)});
    if (!showsButtons(slot))
        return out;
    // Counted from the foot of the card, not from the rows above, which is why cardHeight() has to
    // reserve exactly this row.
    const int y = inner.bottom() + 1 - kButtonRow;
    // A railcar not yet released offers Release and Hold, a released one Outgate and Hold, and one
    // released and outgated Hold alone. The list is therefore never empty when its size divides
    // the width below.
    QStringList names;
    if (!railcar.isReleased())
        names << QStringLiteral("release");
    else if (!railcar.isOutgated())
        names << QStringLiteral("outgate");
    names << QStringLiteral("hold");
    const int gap = names.size() > 1 ? 8 : 0;
    // The gaps are taken off before dividing: with 220 pixels inside, two buttons get (220 - 8) /
    // 2 = 106 each and a single one gets all 220. An odd pixel is left free at the right.
    const int width = (inner.width() - gap * (int(names.size()) - 1)) / int(names.size());
    int x = inner.left();
    for (const QString &name : std::as_const(names)) {
        out.append({name, QRect(x, y, width, kButtonRow)});
        x += width + gap;
    }
    return out;
}

QList<QPair<QString, QRect>> TrackSlotList::buttonsOf(int sequence) const
{
    for (const Slot &slot : m_slots) {
        if (slot.sequence == sequence)
            return buttonsIn(slot, rectOf(slot));
    }
    return {};
}

void TrackSlotList::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const QRect visible = viewport()->rect();
    // Collects the keys of this one pass. The loop goes through every slot in the viewport, not
    // just the region to be repainted, so cards still in view are not taken for unused ones below.
    m_cardPicturesUsed.clear();
    for (const Slot &slot : m_slots) {
        const QRect r = rectOf(slot);
        if (!r.intersects(visible))
            continue;
        // Hover and drag change a card's look but are not part of the picture's key, so such a
        // card is painted directly; a cached picture would keep the blue outline or the faded look
        // after the drag is over.
        if (!slot.railcar)
            paintEmpty(p, slot, r);
        else if (m_hover == slot.sequence || m_dragging == slot.sequence)
            paintCard(p, slot, r);
        else
            paintCardPicture(p, slot, r);
    }
    // Keep the pictures of what is shown, and a few more while scrolling.
    if (m_cardPictures.size() > 2 * int(m_slots.size()) + 8) {
        // Runs once the cache holds more than twice the slots plus 8, so above 28 pictures for a
        // track of 10 slots, and drops those not used in this pass. erase() returns the next
        // iterator; advancing an erased one would be invalid.
        for (auto it = m_cardPictures.begin(); it != m_cardPictures.end();)
            it = m_cardPicturesUsed.contains(it.key()) ? std::next(it) : m_cardPictures.erase(it);
    }
}

// Holds the values that decide how the card looks, size included. Anything new that paintCard()
// shows has to be added here too, or the card keeps its old picture when that value changes.
QString TrackSlotList::cardPictureKey(const Slot &slot, const QRect &r) const
{
    const Datum &railcar = *slot.railcar;
    const auto &tracking = railcar.equipmentTracking;
    QString key;
    QTextStream out(&key);
    out << slot.sequence << '|' << slot.isNew << railcar.isOnHoldNow() << railcar.isReleased() << railcar.isOutgated()
        << showsButtons(slot) << '|' << r.width() << 'x' << r.height() << '|'
        << railcar.equipmentNumber.value_or(QString()) << '|' << railcar.transloadServices.value_or(QString()) << '|'
        << railcar.commodityNames.value_or(QString()) << '|' << railcar.equipmentStatus.value_or(QString()) << '|'
        << (tracking && tracking->releaseDate ? tracking->releaseDate->toMSecsSinceEpoch() : 0);
    return key;
}

// Paints the card into a picture the first time its key is seen and copies that picture
// afterwards, so scrolling does not measure and lay out the text again.
void TrackSlotList::paintCardPicture(QPainter &p, const Slot &slot, const QRect &r) const
{
    const QString key = cardPictureKey(slot, r);
    m_cardPicturesUsed.insert(key);
    auto found = m_cardPictures.constFind(key);
    if (found == m_cardPictures.cend()) {
        const qreal ratio = viewport()->devicePixelRatioF();
        // The pixmap is made in device pixels and told its ratio, so painting goes on in the usual
        // units: a 200 by 100 card at ratio 2 gets 400 by 200 pixels and stays sharp.
        QPixmap picture(r.size() * ratio);
        picture.setDevicePixelRatio(ratio);
        // A new pixmap has undefined content, and the corners outside the rounded frame are never
        // painted, so they have to be cleared to show the background.
        picture.fill(Qt::transparent);
        QPainter onPicture(&picture);
        onPicture.setRenderHint(QPainter::Antialiasing);
        // Painted at the origin and not at `r`, so the picture does not depend on the scroll
        // position and can be reused wherever the card moves.
        paintCard(onPicture, slot, QRect(QPoint(0, 0), r.size()));
        onPicture.end();
        found = m_cardPictures.insert(key, picture);
    }
    p.drawPixmap(r.topLeft(), *found);
}

// The highlight follows m_hover, which dragMoveEvent() sets only for a slot that would take the
// railcar, so "Drop here" does not appear over a slot that refuses it.
void TrackSlotList::paintEmpty(QPainter &p, const Slot &slot, const QRect &r) const
{
    const bool hovered = m_hover == slot.sequence;
    p.setPen(QPen(hovered ? theme::railDropBlue : theme::railSlotBorder, hovered ? 2 : 1));
    p.setBrush(hovered ? theme::railDropTint : theme::railSlotFill);
    p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QRect badge(r.left() + 10, r.center().y() - kBadge / 2, kBadge, kBadge);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::divider);
    p.drawRoundedRect(badge, 4, 4);
    p.setPen(theme::textSecondary);
    p.setFont(theme::font(theme::TextStyle::smallStrong));
    p.drawText(badge, Qt::AlignCenter, QString::number(slot.sequence));
    p.setFont(theme::iconFont(22));
    p.setPen(hovered ? theme::railDropBlue : theme::textHint);
    const QRect icon(badge.right() + 10, r.center().y() - 12, 24, 24);
    p.drawText(icon, Qt::AlignCenter, hovered ? QStringLiteral("add_circle") : QStringLiteral("add_circle_outline"));
    if (hovered) {
        QFont italic = theme::font(theme::TextStyle::small);
        italic.setItalic(true);
        p.setFont(italic);
        p.setPen(theme::railDropBlue);
        p.drawText(QRect(icon.right() + 6, r.top(), r.right() - icon.right() - 10, r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Drop here"));
    }
}

// Lays out the first row for measuring, painting and tooltips alike. Needs slot.railcar set.
// Widths come from `r` alone, so cardHeight() can call it before the height is known.
TrackSlotList::FirstRow TrackSlotList::firstRow(const Slot &slot, const QRect &r) const
{
    FirstRow row;
    const Datum &railcar = *slot.railcar;
    const QRect inner = r.adjusted(kPad, kPad, -kPad, -kPad);
    const int left = inner.left() + kBadge + 8;
    // One past the last pixel inside, so that right - left is a true width. With a remove button
    // the edge moves to 6 pixels before it.
    int right = inner.right() + 1;
    for (const auto &[name, rect] : buttonsIn(slot, r)) {
        if (name == QLatin1String("remove"))
            right = rect.left() - 6;
    }
    // A very narrow column would make this negative; 0 keeps the widths below valid.
    const int room = qMax(0, right - left);
    // The number comes first and is never cut: a long one takes a smaller
    // style before it would be (only past the smallest is it cut).
    const QString number = railcar.equipmentNumber.value_or(QString());
    // The loop stops at the first style that fits. With room for 150 pixels and the number 160
    // wide in the first style but 145 in the second, the second is used. If none fits, the font
    // stays at the smallest, and the width is capped to the room afterwards.
    int numberWidth = 0;
    for (const theme::TextStyle style : kNumberStyles) {
        row.numberFont = theme::font(style);
        numberWidth = QFontMetrics(row.numberFont).horizontalAdvance(number);
        if (numberWidth <= room)
            break;
    }
    numberWidth = qMin(numberWidth, room);
    row.numberText = QFontMetrics(row.numberFont).elidedText(number, Qt::ElideRight, room + 1);
    row.number = QRect(left, inner.top(), numberWidth, kFirstRow);
    // The services chip stands beside the number when it fits there whole,
    // else under it (cut only when wider than the card).
    const QString services = railcar.transloadServices.value_or(QString());
    if (!services.isEmpty()) {
        const QFontMetrics chipMetrics(theme::font(kChipStyle));
        // The 12 are 6 pixels of padding on each side, which paintCard() takes off again when it
        // draws the text.
        const int need = chipMetrics.horizontalAdvance(services) + 12;
        // Six pixels stay free between number and chip. With 200 of room and a number of 100, a
        // chip of 42 fits in the 94 left; with a number of 160 only 34 are left, so it goes below
        // and the card grows by 24.
        if (need <= room - numberWidth - 6) {
            row.chip = QRect(right - need, inner.top() + 3, need, 18);
        } else {
            row.chipBelow = true;
            row.chip = QRect(left, inner.top() + kFirstRow + 4 + 1, qMin(need, inner.right() + 1 - left), 18);
        }
        row.chipText = chipMetrics.elidedText(services, Qt::ElideRight, row.chip.width() - 12 + 1);
    }
    return row;
}

// Returns the full text of the card when some of it is shown cut, and an empty string when it can
// all be read, so a tooltip comes up only where it adds something. The tests repeat the fonts and
// widths of the painters; a change of style there has to be made here too.
QString TrackSlotList::wholeTextOf(const Slot &slot, const QRect &r) const
{
    if (!slot.railcar)
        return {};
    const Datum &railcar = *slot.railcar;
    const FirstRow row = firstRow(slot, r);
    const QRect inner = r.adjusted(kPad, kPad, -kPad, -kPad);
    const QString number = railcar.equipmentNumber.value_or(QString());
    const QString services = railcar.transloadServices.value_or(QString());
    const QString commodity = railcar.commodityNames.value_or(QString());
    const QString status = railcar.equipmentStatus.value_or(QString());
    const QString second = commodity + (!commodity.isEmpty() && !status.isEmpty() ? QStringLiteral(" | ") : QString()) + status;
    bool cut = row.numberText != number || (!services.isEmpty() && row.chipText != services);
    cut = cut || QFontMetrics(theme::font(theme::TextStyle::small)).horizontalAdvance(second) > inner.width() + 1;
    if (railcar.isReleased()) {
        // Only the width of this rectangle matters, so it can stand at the origin.
        cut = cut || QFontMetrics(theme::font(theme::TextStyle::captionStrong)).horizontalAdvance(releasedText(railcar))
                         > releasedTextRect(QRect(0, 0, inner.width(), kChipRow)).width() + 1;
    }
    if (!cut)
        return {};
    // Everything the card shows in text, whole.
    QStringList lines{number};
    if (!services.isEmpty())
        lines << services;
    if (!second.isEmpty())
        lines << second;
    if (railcar.isReleased())
        lines << releasedText(railcar);
    return lines.join(QLatin1Char('\n'));
}

// Gives the text as laid out, with its ellipsis if it was cut, not the stored number. An empty
// slot or an unknown sequence gives an empty string.
QString TrackSlotList::shownNumber(int sequence) const
{
    for (const Slot &slot : m_slots) {
        if (slot.sequence == sequence && slot.railcar)
            return firstRow(slot, rectOf(slot)).numberText;
    }
    return {};
}

QString TrackSlotList::shownServices(int sequence) const
{
    for (const Slot &slot : m_slots) {
        if (slot.sequence == sequence && slot.railcar)
            return firstRow(slot, rectOf(slot)).chipText;
    }
    return {};
}

// Tests the same conditions under which mouseMoveEvent() starts a drag: dragging enabled, a
// railcar in the slot, and canBeTold() true for it.
bool TrackSlotList::dragsCardAt(const QPoint &pos) const
{
    const Slot *slot = slotAt(pos);
    return m_options->enableDragDrop && slot && slot->railcar && rail_spotting::canBeTold(*slot->railcar);
}

QString TrackSlotList::wholeTextAt(const QPoint &pos) const
{
    const Slot *slot = slotAt(pos);
    return slot ? wholeTextOf(*slot, rectOf(*slot)) : QString();
}

// Tooltip requests for the viewport come through here, with a position in the same coordinates as
// rectOf(). An empty text hides a tooltip still open from another card.
bool TrackSlotList::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const QString whole = wholeTextAt(help->pos());
        if (whole.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), whole, viewport());
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

// Draws from the top down while `y` follows the heights of cardHeight(), but buttons and banner
// are placed from the foot. Works in whatever coordinates `r` is in, the viewport's or a
// picture's. The save and restore keep the faded look of a dragged card from reaching the slots
// painted after it.
void TrackSlotList::paintCard(QPainter &p, const Slot &slot, const QRect &r) const
{
    const Datum &railcar = *slot.railcar;
    const bool onHold = railcar.isOnHoldNow();
    const bool released = railcar.isReleased();
    p.save();
    if (m_dragging == slot.sequence)
        p.setOpacity(0.4);
    const CardFrame frame = cardFrame(onHold, slot.isNew, released);
    const qreal width = frame.width;
    p.setPen(QPen(frame.border, width));
    p.setBrush(frame.fill);
    // A stroke is centred on its path, so insetting by half its width keeps it inside the card:
    // the 3-pixel hold frame is moved in by 1.5 and not clipped at the picture's edge.
    p.drawRoundedRect(QRectF(r).adjusted(width / 2, width / 2, -width / 2, -width / 2), 8, 8);
    if (m_hover == slot.sequence) {
        p.setPen(QPen(theme::railDropBlue, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(r).adjusted(1, 1, -1, -1), 8, 8);
    }

    const QRect inner = r.adjusted(kPad, kPad, -kPad, -kPad);
    int y = inner.top();
    // The first row: the sequence badge, the number, the services chip.
    const FirstRow row = firstRow(slot, r);
    const QRect badge(inner.left(), y + 1, kBadge, kBadge);
    p.setPen(Qt::NoPen);
    p.setBrush(slot.isNew ? theme::railNewGreen : theme::accentRed);
    p.drawRoundedRect(badge, 4, 4);
    p.setPen(theme::white);
    p.setFont(theme::font(theme::TextStyle::smallStrong));
    p.drawText(badge, Qt::AlignCenter, QString::number(slot.sequence));
    const auto buttons = buttonsIn(slot, r);
    for (const auto &[name, rect] : buttons) {
        if (name == QLatin1String("remove"))
            paintRemoveButton(p, rect);
    }
    if (!row.chip.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme::railDropTint);
        p.drawRoundedRect(row.chip, 9, 9);
        p.setPen(theme::railDropBlue);
        p.setFont(theme::font(kChipStyle));
        p.drawText(row.chip.adjusted(6, 0, -6, 0), Qt::AlignCenter, row.chipText);
    }
    p.setFont(row.numberFont);
    p.setPen(theme::textNearBlack);
    p.drawText(row.number, Qt::AlignLeft | Qt::AlignVCenter, row.numberText);
    y += kFirstRow;
    if (row.chipBelow)
        y += 4 + kChipRow;

    y += paintCommodityLine(p, railcar, inner, y);
    if (released) {
        y += 4;
        paintReleasedChip(p, railcar, QRect(inner.left(), y, inner.width(), kChipRow));
        y += kChipRow;
    }
    if (showsButtons(slot)) {
        // The divider stands 4 pixels below the last row; its own pixel and 4 more lead to the
        // buttons, the 4 + 1 + 4 that cardHeight() adds before the button height.
        y += 4;
        p.setPen(theme::divider);
        p.drawLine(inner.left(), y, inner.right(), y);
        for (const auto &[name, rect] : buttons) {
            if (name != QLatin1String("remove"))
                paintActionButton(p, name, rect);
        }
    }
    if (onHold)
        paintHoldBanner(p, inner);
    p.restore();
}

void TrackSlotList::wheelEvent(QWheelEvent *event)
{
    // A sideways swipe (a trackpad's, a tilted wheel's) is for the area the
    // tracks scroll sideways in, not for this track's slots.
    if (qAbs(event->angleDelta().x()) > qAbs(event->angleDelta().y())) {
        // The search starts at the parent, since this list is a scroll area itself and would
        // otherwise find its own hidden horizontal bar. The nearest scroll area above takes the
        // event.
        for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(up)) {
                QCoreApplication::sendEvent(area->horizontalScrollBar(), event);
                return;
            }
        }
        event->ignore();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void TrackSlotList::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->position().toPoint();
    const Slot *slot = slotAt(m_pressPos);
    // Keeps the sequence and not the slot's address, because a refresh between press and release
    // rebuilds m_slots.
    m_pressed = slot ? std::optional<int>(slot->sequence) : std::nullopt;
}

void TrackSlotList::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_options->enableDragDrop || !m_pressed || !(event->buttons() & Qt::LeftButton))
        return;
    // Until the pointer has moved the platform's drag distance, the press can still become a tap,
    // so a slight tremble does not start a drag.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    for (const Slot &slot : m_slots) {
        if (slot.sequence == *m_pressed && slot.railcar && rail_spotting::canBeTold(*slot.railcar)) {
            // Cleared before the drag starts, so a release that follows is not taken for a tap and
            // further moves do not start a second drag.
            m_pressed.reset();
            startDrag(slot);
            return;
        }
    }
}

void TrackSlotList::startDrag(const Slot &slot)
{
    // A copy, because the drag runs an event loop in which a refresh may rebuild m_slots and leave
    // `slot` dangling. For the same reason `slot` is not read after exec().
    const Datum railcar = *slot.railcar;
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(kMimeType), encode(railcar));
    // The floating tag: the number in bold in a white box with a blue frame,
    // held where the card was grabbed.
    // A number longer than the tag widens it: it is never cut.
    const QFont bold = theme::font(theme::TextStyle::bodyStrong);
    const QString number = railcar.equipmentNumber.value_or(QString());
    // The 16 are 8 pixels of margin on each side, as in the text rectangle below. A number 180
    // wide gives a tag of 196; a short one keeps 150.
    const int tagWidth = qMax(150, QFontMetrics(bold).horizontalAdvance(number) + 16);
    const qreal ratio = devicePixelRatioF();
    QPixmap tag(QSize(tagWidth, 40) * ratio);
    tag.setDevicePixelRatio(ratio);
    tag.fill(Qt::transparent);
    {
        QPainter p(&tag);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme::railDropBlue, 2));
        p.setBrush(theme::white);
        p.drawRoundedRect(QRectF(1, 1, tagWidth - 2, 38), 8, 8);
        p.setPen(theme::textNearBlack);
        p.setFont(bold);
        p.drawText(QRect(8, 0, tagWidth - 16, 40), Qt::AlignCenter, number);
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setPixmap(tag);
    const QRect card = rectOf(slot);
    // The grab point is held within the tag, which is smaller than most cards: grabbing 200 pixels
    // across and 60 down on a 150 by 40 tag gives (149, 39), its last pixel.
    drag->setHotSpot(QPoint(qBound(0, m_pressPos.x() - card.left(), tagWidth - 1), qBound(0, m_pressPos.y() - card.top(), 39)));
    m_dragging = slot.sequence;
    viewport()->update();
    // exec() returns only when the drag ends, and this list may be destroyed meanwhile, for
    // example when the drop leads to the grid being closed. The guard keeps the lines after it
    // from touching a deleted widget.
    QPointer<TrackSlotList> self(this);
    drag->exec(Qt::MoveAction);
    if (self) {
        self->m_dragging.reset();
        self->viewport()->update();
    }
}

void TrackSlotList::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    // Taken and cleared at once, so that each way out below leaves no press behind. A tap counts
    // only when press and release fall in the same slot; after a drag has started there is no
    // press left, and nothing happens.
    const std::optional<int> pressed = m_pressed;
    m_pressed.reset();
    const Slot *slot = slotAt(pos);
    if (!slot || !pressed || slot->sequence != *pressed)
        return;
    if (!slot->railcar) {
        if (m_options->onEmptySlotTap)
            m_options->onEmptySlotTap(m_track.trackCode, slot->sequence);
        return;
    }
    for (const auto &[name, rect] : buttonsIn(*slot, rectOf(*slot))) {
        if (!rect.contains(pos))
            continue;
        if (name == QLatin1String("remove")) {
            if (m_options->onRemove)
                m_options->onRemove(m_track.trackCode, slot->sequence);
        } else {
            Q_EMIT actionTapped(name, *slot->railcar);
        }
        // Leaves right after the callback or signal, since either may lead to a refresh that
        // rebuilds m_slots, and `slot` must not be used after that.
        return;
    }
}

// The cheap tests come first, and a null slot or foreign data ends here before anything is
// decoded. Whether the railcar may go to this slot is the controller's decision, so the highlight
// and the drop follow the same rule.
bool TrackSlotList::accepts(const QMimeData *mime, const Slot *slot) const
{
    if (!m_options->enableDragDrop || !slot || !mime || !mime->hasFormat(QString::fromLatin1(kMimeType)))
        return false;
    const std::optional<Datum> railcar = decode(mime->data(QString::fromLatin1(kMimeType)));
    return railcar && rail().acceptsDrop(m_track.trackCode, slot->sequence, *railcar);
}

void TrackSlotList::dragEnterEvent(QDragEnterEvent *event)
{
    // Only the format is looked at, because no slot is settled yet. Qt sends the moves only after
    // the enter was accepted, so refusing here would also keep out the slots that could take the
    // railcar.
    if (m_options->enableDragDrop && event->mimeData()->hasFormat(QString::fromLatin1(kMimeType)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TrackSlotList::dragMoveEvent(QDragMoveEvent *event)
{
    const Slot *slot = slotAt(event->position().toPoint());
    // accepts() returns false for a null slot, so the sequence is read only from a real one.
    const std::optional<int> hover = accepts(event->mimeData(), slot) ? std::optional<int>(slot->sequence) : std::nullopt;
    // Moves come in a steady stream; repainting only when the target slot changes avoids redrawing
    // the list for each of them.
    if (hover != m_hover) {
        m_hover = hover;
        viewport()->update();
    }
    if (hover)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TrackSlotList::dragLeaveEvent(QDragLeaveEvent *)
{
    m_hover.reset();
    viewport()->update();
}

void TrackSlotList::dropEvent(QDropEvent *event)
{
    // A drop is not followed by a leave event, so the highlight has to be cleared here as well.
    m_hover.reset();
    viewport()->update();
    const Slot *slot = slotAt(event->position().toPoint());
    if (!accepts(event->mimeData(), slot)) {
        event->ignore();
        return;
    }
    // accepts() has just decoded the same data with success, so the value is there to be
    // dereferenced.
    const std::optional<Datum> railcar = decode(event->mimeData()->data(QString::fromLatin1(kMimeType)));
    // Copied before the drop is carried out: the controller's change signal leads to a refresh,
    // which invalidates `slot`.
    const int sequence = slot->sequence;
    event->acceptProposedAction();
    rail().dropOnSlot(*railcar, m_track.trackCode, sequence);
}

// --- The grid ----------------------------------------------------------------------

TrackGrid::TrackGrid(TrackGridOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("trackGrid"));
    // The lists' taps end in railcar_actions, so its user interface is installed before any column
    // exists to be tapped.
    railcar_actions::installRailcarActionUi();
    auto *row = new QHBoxLayout(this);
    // Each column brings 6 pixels of its own margin on both sides, so the row gives that much
    // less: the visible distance is 8 at the left and 16 at the right, with 12 between columns.
    row->setContentsMargins(8 - 6, 16, 16 - 6, 16);
    row->setSpacing(0);
    for (const sites::TrackConfig &track : rail().currentYardConfig().tracks) {
        QWidget *column = buildColumn(track);
        if (m_options.fillWidth)
            row->addWidget(column, 1);
        else
            row->addWidget(column);
    }
    // Takes up the spare width, so that columns of fixed width stay together and are not spread
    // over the row.
    if (!m_options.fillWidth)
        row->addStretch(0);
    connect(&rail(), &RailSpottingController::trackSlotsChanged, this, &TrackGrid::refresh);
    // The signal reports later changes only, so the counts and the visibility of the action
    // buttons are set once here. Columns are built in this constructor alone; refresh() updates
    // what they show.
    refresh();
}

// Builds the header and slot list of one track and adds an entry to each of m_lists, m_counts and
// m_actionButtons. Those three are read by the same index, so they must be appended to together.
QWidget *TrackGrid::buildColumn(const sites::TrackConfig &track)
{
    auto *outer = new QWidget(this);
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(6, 0, 6, 0);
    auto *column = new TappableBox(outer);
    column->setObjectName(QStringLiteral("trackColumn"));
    column->setFill(theme::white);
    column->setOutline(theme::accentRed, 2);
    column->setRadius(10);
    // The 12 make up for the 6-pixel margins at both sides, so the visible column is exactly
    // columnWidth wide.
    if (!m_options.fillWidth)
        outer->setFixedWidth(m_options.columnWidth + 12);
    outerLayout->addWidget(column);
    auto *layout = new QVBoxLayout(column);
    // Leaves the 2-pixel outline of the column uncovered by the header and list.
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    auto *header = new TappableBox(column);
    header->setObjectName(QStringLiteral("trackHeader"));
    header->setFill(theme::accentRed);
    header->setRadius(8);
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(10, 8, 8, 8);
    headerLayout->setSpacing(4);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    titleRow->addWidget(new GlyphLabel(QStringLiteral("train"), theme::white, 18, header));
    QString title = track.displayLabel;
    title.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Cut with an ellipsis when the column is narrow, whole on hover.
    auto *titleLabel = new ElidedLabel(title, header);
    titleLabel->setObjectName(QStringLiteral("trackTitle"));
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setFont(theme::font(theme::TextStyle::bodyStrong));
    QPalette white = titleLabel->palette();
    white.setColor(QPalette::WindowText, theme::white);
    titleLabel->setPalette(white);
    titleRow->addWidget(titleLabel, 1);
    headerLayout->addLayout(titleRow);
    auto *countRow = new QHBoxLayout;
    auto *pill = new TappableBox(header);
    pill->setFill(tinted(theme::white, 0.25));
    pill->setRadius(10);
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(8, 1, 8, 1);
    auto *count = new QLabel(pill);
    count->setObjectName(QStringLiteral("trackCount"));
    count->setTextFormat(Qt::PlainText);
    count->setFont(theme::font(theme::TextStyle::smallStrong));
    count->setPalette(white);
    pillRow->addWidget(count);
    countRow->addWidget(pill);
    countRow->addStretch(1);
    auto *actions = new TappableBox(header);
    actions->setObjectName(QStringLiteral("trackActions"));
    actions->setFill(theme::white);
    actions->setRadius(6);
    auto *actionsRow = new QHBoxLayout(actions);
    actionsRow->setContentsMargins(8, 2, 6, 2);
    actionsRow->setSpacing(2);
    auto *actionsText = new QLabel(QStringLiteral("Actions"), actions);
    actionsText->setFont(theme::font(theme::TextStyle::smallStrong));
    QPalette red = actionsText->palette();
    red.setColor(QPalette::WindowText, theme::accentRed);
    actionsText->setPalette(red);
    actionsRow->addWidget(actionsText);
    actionsRow->addWidget(new GlyphLabel(QStringLiteral("arrow_drop_down"), theme::accentRed, 16, actions));
    // Copied for the lambdas below, which run long after the reference `track` may have ended.
    const QString code = track.trackCode;
    actions->setOnTap([this, actions, code] {
        // The items as the track stands when the menu opens; no loop of its own.
        auto *menu = new QMenu(actions);
        menu->setObjectName(QStringLiteral("trackActionsMenu"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        for (const QString &item : actionItems(code)) {
            QAction *action = menu->addAction(item);
            // The data, not the visible text, is what chooseAction() compares. The label tested
            // here has to stay the same as the one in actionItems(), or "Release All" would be
            // tagged as an outgate.
            action->setData(item == QLatin1String("Release All") ? QStringLiteral("release") : QStringLiteral("outgate"));
        }
        connect(menu, &QMenu::triggered, this, [this, code](QAction *chosen) { chooseAction(code, chosen->data().toString()); });
        // popup() returns at once, so the menu must live on the heap; it deletes itself on
        // closing. It opens 30 pixels below the button's top edge.
        menu->popup(actions->mapToGlobal(QPoint(0, 30)));
    });
    countRow->addWidget(actions);
    headerLayout->addLayout(countRow);
    layout->addWidget(header);

    // The list keeps this pointer, which holds because m_options is a member of the grid and the
    // list is one of the grid's descendants.
    auto *list = new TrackSlotList(track, &m_options, column);
    list->setProperty("trackCode", track.trackCode);
    // Receives the names from buttonsIn() other than "remove", which goes through the onRemove
    // callback; after release and outgate, what is left is hold.
    connect(list, &TrackSlotList::actionTapped, this, [](const QString &action, const rail_spotting::Datum &railcar) {
        if (action == QLatin1String("release"))
            railcar_actions::showIndividualReleaseConfirmation(railcar);
        else if (action == QLatin1String("outgate"))
            railcar_actions::showIndividualOutgateConfirmation(railcar);
        else
            railcar_actions::showHoldDialog(railcar);
    });
    layout->addWidget(list, 1);
    m_lists << list;
    m_counts << count;
    m_actionButtons << actions;
    return outer;
}

// Returns null for a track that has no column in this grid.
TrackSlotList *TrackGrid::slotList(const QString &trackCode) const
{
    for (TrackSlotList *list : m_lists) {
        if (list->track().trackCode == trackCode)
            return list;
    }
    return nullptr;
}

QString TrackGrid::countText(const QString &trackCode) const
{
    for (int i = 0; i < m_lists.size(); ++i) {
        if (m_lists[i]->track().trackCode == trackCode)
            return m_counts[i]->text();
    }
    return {};
}

// Asks the controller at the time of the call, so the menu matches the track as it is when opened.
// The list is empty when actions are switched off or the track holds no railcars; "Outgate All" is
// added only when something on the track can be outgated.
QStringList TrackGrid::actionItems(const QString &trackCode) const
{
    if (!m_options.showActions || rail().getEquipmentOnTrack(trackCode).empty())
        return {};
    QStringList items{QStringLiteral("Release All")};
    if (rail().hasOutgateableOnTrack(trackCode))
        items << QStringLiteral("Outgate All");
    return items;
}

// Looks the track up again by its code, because the confirmations need the whole configuration and
// the menu keeps only the code. An unknown code or value does nothing.
void TrackGrid::chooseAction(const QString &trackCode, const QString &value)
{
    for (const sites::TrackConfig &track : rail().currentYardConfig().tracks) {
        if (track.trackCode != trackCode)
            continue;
        if (value == QLatin1String("release"))
            railcar_actions::showReleaseConfirmation(track);
        else if (value == QLatin1String("outgate"))
            railcar_actions::showOutgateAllConfirmation(track);
    }
}

void TrackGrid::refresh()
{
    for (int i = 0; i < m_lists.size(); ++i) {
        const QString code = m_lists[i]->track().trackCode;
        const std::size_t count = rail().getEquipmentOnTrack(code).size();
        m_counts[i]->setText(QString::number(count) + QStringLiteral(" railcars"));
        // An empty track has no actions to offer, so its button is hidden instead of opening an
        // empty menu.
        m_actionButtons[i]->setVisible(m_options.showActions && count > 0);
        // Each list asks the controller for its railcars itself, so nothing has to be handed over
        // here.
        m_lists[i]->refresh();
    }
}

} // namespace yard
