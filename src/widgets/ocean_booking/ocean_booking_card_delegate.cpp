/*
 * Turns booking rows into cards of ready texts and figures, and sizes, paints and hit-tests them
 * for a grid. The header layout comes first, because the card's height, the badges and the value
 * lines all follow from it. A card is painted in two layers: a frame shared by cards alike in
 * status, size and header, then the card's own texts. Both layers are kept as pictures, so a
 * repaint is mostly one image copy. Fonts, text layouts and label widths sit in static tables
 * without locks, so the drawing has to stay on one thread.
 */
#include "widgets/ocean_booking/ocean_booking_card_delegate.h"

#include "widgets/ocean_booking/planning_format.h"
#include "widgets/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QHash>
#include <QStaticText>

namespace yard {

namespace {

// Margin left free on each side of the card's rect, so the box drawn inside it has room for its
// shadow. Each function that takes a card's rect takes off this margin itself, so pass the full
// rect, not the box.
constexpr int kShadow = 3;
constexpr int kRadius = 10;
constexpr int kHeaderHeight = 46;
constexpr int kPadding = 12;
constexpr int kLineHeight = 22;
constexpr int kLineGap = 6;
// The heights have to add up to kCardHeight. Of 272 px, the box gets 266. The lines start at 46 +
// 1 + 12 = 59, and the fifth ends at 59 + 4 * 28 + 22 = 193. The panel, placed from the bottom,
// starts at 266 - 12 - 58 = 196. Another line of values would need 28 px more.
constexpr int kPanelHeight = 58;
constexpr int kIcon = 15;

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

struct Fonts
{
    QFont number = theme::font(theme::TextStyle::subtitleStrong);
    QFont badge = theme::font(theme::TextStyle::captionStrong);
    QFont label = theme::font(theme::TextStyle::detail);
    QFont value = theme::font(theme::TextStyle::detailStrong);
    QFont figure = theme::font(theme::TextStyle::title);
    QFont caption = theme::font(theme::TextStyle::caption);
    QFont icon = theme::iconFont(kIcon);
    QFont badgeIcon = theme::iconFont(12);
};

// Built at the first call and shared from then on, so the fonts stay as they were at that moment.
// The tables below rely on this.
const Fonts &fonts()
{
    static const Fonts shared;
    return shared;
}

// The texts every card draws alike (labels, icons, captions, statuses),
// each laid out once and then drawn from its layout.
const QStaticText &laidOut(const QString &text, const QFont &font)
{
    // Nothing is ever dropped from this table, so pass only texts from a small fixed set, not
    // values that differ from booking to booking. The returned reference points into the table and
    // is to be used before the next text is added.
    static QHash<QString, QStaticText> texts;
    // The font is part of the key because the same text may be drawn in two fonts, as with icons
    // at 15 and at 12.
    const QString key = font.key() + QLatin1Char('\n') + text;
    auto found = texts.find(key);
    if (found == texts.end()) {
        QStaticText laid(text);
        laid.setTextFormat(Qt::PlainText);
        laid.setPerformanceHint(QStaticText::AggressiveCaching);
        laid.prepare(QTransform(), font);
        found = texts.insert(key, laid);
    }
    return *found;
}

// Draws `text` laid out once, on one line in `rect` by `align` (left or
// centred across, centred or at the bottom or top down).
void drawLaidOut(QPainter *p, const QRect &rect, Qt::Alignment align, const QString &text, const QFont &font)
{
    const QStaticText &laid = laidOut(text, font);
    const QSizeF size = laid.size();
    qreal x = rect.left();
    if (align & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - size.width()) / 2;
    // Centred down the rect unless `align` says bottom or top. Nothing is clipped or cut here: a
    // text larger than the rect runs over its edges.
    qreal y = rect.top() + (rect.height() - size.height()) / 2;
    if (align & Qt::AlignBottom)
        y = rect.bottom() + 1 - size.height();
    else if (align & Qt::AlignTop)
        y = rect.top();
    // The painter must carry the font the layout was prepared with, otherwise Qt lays the text out
    // again. The font stays set on the painter afterwards.
    p->setFont(font);
    p->drawStaticText(QPointF(x, qRound(y)), laid);
}

// The width of a label every card draws, measured once.
int labelWidth(const QString &text)
{
    // Keyed by the text alone, which is enough because the label font is the only one measured
    // here.
    static QHash<QString, int> widths;
    auto found = widths.find(text);
    if (found == widths.end())
        found = widths.insert(text, QFontMetrics(fonts().label).horizontalAdvance(text));
    return *found;
}

// One value of a card and where it goes.
struct Value
{
    QRect rect;
    QString text;
};

// One label-and-value pair of a line. The icon is a name drawn as text in the icon font, and the
// value is a pointer to a card member, so one loop can serve all eight pairs.
struct Half
{
    const char *icon;
    const char *label;
    QString OceanBookingCard::*value;
};

// The order here is the order on the card, row by row and left before right. The values' rects and
// the frame's labels both walk this table, so they stay matched by position.
constexpr Half kLines[4][2] = {
    {{"business", "Forwarder", &OceanBookingCard::forwarder}, {"swap_horiz", "Transload", &OceanBookingCard::transload}},
    {{"directions_boat", "SS Line", &OceanBookingCard::shippingLine}, {"sailing", "Vessel", &OceanBookingCard::vessel}},
    {{"event", "ERD", &OceanBookingCard::erd}, {"event_busy", "LRD", &OceanBookingCard::lrd}},
    {{"anchor", "Port", &OceanBookingCard::port}, {"call_split", "Allow Split", &OceanBookingCard::allowSplit}},
};

// Where the cut values of a card lie: the customer and the eight halves.
QList<Value> valueRects(const QRect &card, const OceanBookingCard &c)
{
    // Holds nine entries: the customer, then the pairs in table order. The frame picks them by
    // index, so a new entry or another order has to be carried over there.
    QList<Value> values;
    const QRect box = card.adjusted(kShadow, kShadow, -kShadow, -kShadow);
    const int left = box.left() + kPadding;
    const int width = box.width() - 2 * kPadding;
    int y = box.top() + OceanBookingCardHeader::of(card, c).height + 1 + kPadding;
    // A value starts after the icon, a gap of 6 and the measured label. The label text, colon and
    // space included, must be the same as the one the frame draws, or the two would overlap or
    // drift apart.
    const int customerLabel = kIcon + 6 + labelWidth(QStringLiteral("Customer: "));
    values.append({QRect(left + customerLabel, y, std::max(0, width - customerLabel), kLineHeight), c.customer});
    y += kLineHeight + kLineGap;
    // Two columns with 10 px between them. A card 300 wide has a box of 294 and 270 inside the
    // padding, so each half is 130 and the right one starts 140 after the left.
    const int half = (width - 10) / 2;
    for (const auto &line : kLines) {
        for (int side = 0; side < 2; ++side) {
            const Half &h = line[side];
            const int x = left + side * (half + 10);
            const int label = kIcon + 6 + labelWidth(QString::fromLatin1(h.label) + QStringLiteral(": "));
            // On a narrow card the label alone may fill the half; the value's width then stops at
            // 0 instead of going negative.
            values.append({QRect(x + label, y, std::max(0, half - label), kLineHeight), c.*(h.value)});
        }
        y += kLineHeight + kLineGap;
    }
    return values;
}

// Fills the badge and centres its text between paddings of 8. An icon takes 14 px at the left and
// moves the text's area 16 px to the right.
void drawBadge(QPainter *p, const QRect &rect, const QString &text, const QColor &fill, const QString &icon = {})
{
    const Fonts &f = fonts();
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    p->drawRoundedRect(rect, 6, 6);
    p->setPen(theme::white);
    QRect inner = rect.adjusted(8, 0, -8, 0);
    if (!icon.isEmpty()) {
        drawLaidOut(p, QRect(inner.left(), rect.top(), 14, rect.height()), Qt::AlignCenter, icon, f.badgeIcon);
        inner.setLeft(inner.left() + 16);
    }
    // A status is one of a few texts: laid out once while it fits.
    if (QFontMetrics(f.badge).horizontalAdvance(text) <= inner.width()) {
        drawLaidOut(p, inner, Qt::AlignCenter, text, f.badge);
        return;
    }
    // A shortened text depends on the badge's width, so it is drawn directly and does not add an
    // entry to the layout table for each width.
    p->setFont(f.badge);
    p->drawText(inner, Qt::AlignCenter, QFontMetrics(f.badge).elidedText(text, Qt::ElideRight, inner.width()));
}

// The 20 covers the 8 px padding on both sides plus 4 to spare, and the 16 is the room drawBadge
// gives the icon. A badge of this width therefore shows its text whole; only one made narrower
// shortens it.
int badgeWidth(const QString &text, bool icon)
{
    return QFontMetrics(fonts().badge).horizontalAdvance(text) + 20 + (icon ? 16 : 0);
}

constexpr int kBadgeHeight = 22;
constexpr int kBadgeGap = 6;
constexpr QLatin1String kOnHold{"ON HOLD"};

} // namespace

namespace {

// What every card of one status and size shares: its box, header tint,
// outlines, badges, divider, the icons and labels of its lines and the
// quantities' panel with its captions. Painted under the card's own texts,
// none of which it meets.
void paintBookingCardFrame(QPainter *p, const QRect &rect, const OceanBookingCard &c,
                           const OceanBookingCardHeader &head, bool sunken)
{
    const Fonts &f = fonts();
    const QRect box = rect.adjusted(kShadow, kShadow, -kShadow, -kShadow);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const int headerHeight = head.height;

    // The box, its header tint and its outline.
    const QColor tone = c.onHold ? theme::red600 : c.statusColor;
    p->setPen(Qt::NoPen);
    p->setBrush(theme::softShadow);
    // The same shape as the box, one pixel lower, so only a thin edge shows under it once the box
    // is painted.
    p->drawRoundedRect(box.translated(0, 1), kRadius, kRadius);
    p->setBrush(sunken ? theme::pageBackground : theme::white);
    p->drawRoundedRect(box, kRadius, kRadius);
    // The header's tint: the box's rounded top, cut at the header's foot.
    p->save();
    // The tint is drawn kRadius taller than the header and clipped at its foot, which cuts off the
    // lower rounded corners. A header of 46 is drawn 56 tall and ends straight at 46. The inner
    // save and restore keep the clip from the rest of the card.
    p->setClipRect(QRect(box.left(), box.top(), box.width(), headerHeight));
    p->setBrush(withAlpha(tone, c.onHold ? 0.15 : 0.10));
    p->drawRoundedRect(QRectF(box.left(), box.top(), box.width(), headerHeight + kRadius), kRadius, kRadius);
    p->restore();
    // The outline follows the status; a booking on hold has a red border as well.
    p->setBrush(Qt::NoBrush);
    p->setPen(QPen(withAlpha(c.statusColor, 0.30), 1.5));
    // Inset by half the pen's 1.5 px, so the whole stroke lies inside the box.
    p->drawRoundedRect(QRectF(box).adjusted(0.75, 0.75, -0.75, -0.75), kRadius, kRadius);
    if (c.onHold) {
        // The header of a booking on hold has a red border of its own.
        p->setPen(QPen(withAlpha(theme::red600, 0.30), 1.5));
        // Lies just inside the outline: 1.5 px of outline plus half of its own pen gives 2.25. Its
        // stroke ends at the header's foot, right above the divider.
        p->drawRoundedRect(QRectF(box.left() + 2.25, box.top() + 2.25, box.width() - 4.5, headerHeight - 3.0),
                           kRadius - 1.5, kRadius - 1.5);
    }

    // The badges beside or under the number, and the header's foot.
    const int left = box.left() + kPadding;
    const int right = box.right() - kPadding;
    if (c.onHold)
        drawBadge(p, head.hold, kOnHold, theme::red600, QStringLiteral("pan_tool"));
    drawBadge(p, head.status, c.status, c.statusColor);
    p->setPen(QPen(theme::grey300, 1));
    p->drawLine(box.left(), box.top() + headerHeight, box.right(), box.top() + headerHeight);

    // The lines' icons and labels.
    const QList<Value> values = valueRects(rect, c);
    const auto drawLabel = [&](int x, int y, const QString &icon, const QString &label, const Value &value) {
        p->setPen(theme::blueGrey500);
        drawLaidOut(p, QRect(x, y, kIcon + 2, kLineHeight), Qt::AlignCenter, icon, f.icon);
        p->setPen(theme::grey600);
        // The label gets exactly the space between the icon and its value's rect, which is the
        // width measured for it.
        drawLaidOut(p, QRect(x + kIcon + 6, y, value.rect.left() - x - kIcon - 6, kLineHeight),
                    Qt::AlignVCenter | Qt::AlignLeft, label, f.label);
    };
    int y = box.top() + headerHeight + 1 + kPadding;
    drawLabel(left, y, QStringLiteral("person"), QStringLiteral("Customer: "), values[0]);
    y += kLineHeight + kLineGap;
    // Equals the half used for the values' rects: `right` is the last pixel inside, hence the + 1.
    const int half = (right - left + 1 - 10) / 2;
    int v = 1;
    for (const auto &line : kLines) {
        for (int side = 0; side < 2; ++side) {
            const Half &h = line[side];
            drawLabel(left + side * (half + 10), y, QString::fromLatin1(h.icon),
                      QString::fromLatin1(h.label) + QStringLiteral(": "), values[v++]);
        }
        y += kLineHeight + kLineGap;
    }

    // The quantities' panel, its captions and the lines between them.
    const QRect panel(left, box.bottom() - kPadding - kPanelHeight + 1, right - left + 1, kPanelHeight);
    p->setPen(Qt::NoPen);
    p->setBrush(theme::grey100);
    p->drawRoundedRect(panel, 8, 8);
    const char *const captions[] = {"Total", "Assigned", "Outstanding"};
    const int third = panel.width() / 3;
    for (int i = 0; i < 3; ++i) {
        const QRect cell(panel.left() + i * third, panel.top(), third, panel.height());
        p->setPen(theme::grey600);
        // In the 58 px panel the captions start 35 px down; the figures of the texts layer stand
        // above them.
        drawLaidOut(p, cell.adjusted(0, cell.height() / 2 + 6, 0, -4), Qt::AlignHCenter | Qt::AlignTop,
                    QString::fromLatin1(captions[i]), f.caption);
        if (i > 0) {
            p->setPen(QPen(theme::grey300, 1));
            p->drawLine(cell.left(), cell.center().y() - 15, cell.left(), cell.center().y() + 15);
        }
    }
    p->restore();
}

// The card's own texts over its frame: the number, the values and the
// quantities.
void paintBookingCardTexts(QPainter *p, const QRect &rect, const OceanBookingCard &c,
                           const OceanBookingCardHeader &head)
{
    const Fonts &f = fonts();
    const QRect box = rect.adjusted(kShadow, kShadow, -kShadow, -kShadow);
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setFont(f.number);
    p->setPen(theme::grey900);
    // Drawn with the flags the header was measured with, so the number wraps into the same lines
    // that its rect was made for.
    p->drawText(head.number, head.numberFlags, c.bookingNumber);

    // The values in bold, each on its line's baseline: no paragraph layout.
    p->setFont(f.value);
    p->setPen(theme::grey900);
    const QFontMetrics metrics(f.value);
    for (const Value &value : valueRects(rect, c)) {
        // Centres the font's height in the line and goes down by the ascent, since drawing at a
        // point takes the baseline. With a height of 16 and an ascent of 12, the baseline is (22 -
        // 16) / 2 + 12 = 15 px below the line's top.
        const int baseline = value.rect.top() + (value.rect.height() - metrics.height()) / 2 + metrics.ascent();
        p->drawText(QPoint(value.rect.left(), baseline),
                    metrics.elidedText(value.text, Qt::ElideRight, value.rect.width()));
    }

    const int left = box.left() + kPadding;
    const int right = box.right() - kPadding;
    const QRect panel(left, box.bottom() - kPadding - kPanelHeight + 1, right - left + 1, kPanelHeight);
    const struct
    {
        qint64 value;
        QColor color;
    } figures[] = {{c.total, theme::blue600}, {c.assigned, theme::green600}, {c.outstanding, theme::orange600}};
    const int third = panel.width() / 3;
    p->setFont(f.figure);
    for (int i = 0; i < 3; ++i) {
        const QRect cell(panel.left() + i * third, panel.top(), third, panel.height());
        p->setPen(figures[i].color);
        // The rect runs from 6 to 37 px down the panel and the figure stands at its bottom, so
        // figures share one base line whatever their length.
        p->drawText(cell.adjusted(0, 6, 0, -cell.height() / 2 + 8), Qt::AlignHCenter | Qt::AlignBottom,
                    QString::number(figures[i].value));
    }
    p->restore();
}

} // namespace

// Tries the one-line header first and stacks it only when that does not fit. Only the left, top
// and width of `card` matter, not its height, so the size hint can call this before the height is
// known.
OceanBookingCardHeader OceanBookingCardHeader::of(const QRect &card, const OceanBookingCard &c)
{
    const QFontMetrics numberMetrics(fonts().number);
    const QRect box = card.adjusted(kShadow, kShadow, -kShadow, -kShadow);
    const int left = box.left() + kPadding;
    const int right = box.right() - kPadding;
    const int width = std::max(0, right - left + 1);
    const int holdWidth = c.onHold ? badgeWidth(kOnHold, true) : 0;
    const int badges = badgeWidth(c.status, false) + (c.onHold ? kBadgeGap + holdWidth : 0);
    const int numberWidth = numberMetrics.horizontalAdvance(c.bookingNumber);

    OceanBookingCardHeader header;
    // With 270 px inside the padding, a number of 120 and a status badge of 80 need 208 and stay
    // on one line. An "ON HOLD" badge of 90 adds 96, which makes 304, and the header is stacked.
    if (numberWidth + 8 + badges <= width) {
        // One line: the number at the left, the badges at the right.
        header.height = kHeaderHeight;
        const int badgeTop = box.top() + (kHeaderHeight - kBadgeHeight) / 2;
        // One past the last pixel inside the padding. The badges are placed from here leftwards,
        // the hold badge outermost and the status badge before it.
        int badgeRight = right + 1;
        if (c.onHold) {
            header.hold = QRect(badgeRight - holdWidth, badgeTop, holdWidth, kBadgeHeight);
            badgeRight -= holdWidth + kBadgeGap;
        }
        const int statusWidth = badgeWidth(c.status, false);
        header.status = QRect(badgeRight - statusWidth, badgeTop, statusWidth, kBadgeHeight);
        header.number = QRect(left, box.top(), numberWidth, kHeaderHeight);
        header.numberFlags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
        return header;
    }
    // The number on lines of its own, as many as it needs (a number longer
    // than the card breaks anywhere), and the badges under it.
    constexpr int kStackedPadding = 10;
    header.numberFlags = Qt::AlignTop | Qt::AlignLeft | Qt::TextWrapAnywhere;
    // The 10000 only gives the wrapping enough height; the width decides the number of lines. Only
    // the height of the result is used, and an empty number still gets one line.
    const QRect lines = numberMetrics.boundingRect(QRect(left, 0, width, 10000), header.numberFlags, c.bookingNumber);
    header.number = QRect(left, box.top() + kStackedPadding, width, std::max(lines.height(), numberMetrics.height()));
    const int badgeTop = header.number.bottom() + 1 + kBadgeGap;
    // When both badges are too wide, the status badge gives way and the hold badge keeps its
    // width. With 270 px and a hold badge of 90, the status gets at most 174; it is never squeezed
    // below 40.
    const int statusWidth = std::min(badgeWidth(c.status, false), std::max(40, width - (c.onHold ? holdWidth + kBadgeGap : 0)));
    header.status = QRect(left, badgeTop, statusWidth, kBadgeHeight);
    if (c.onHold)
        header.hold = QRect(header.status.right() + 1 + kBadgeGap, badgeTop, holdWidth, kBadgeHeight);
    header.height = badgeTop + kBadgeHeight + kStackedPadding - box.top();
    return header;
}

OceanBookingCard OceanBookingCard::of(const ocean_booking::Row &b)
{
    OceanBookingCard c;
    c.bookingNumber = planning::orDash(b.bookingNumber);
    c.status = planning::orDash(b.status);
    // Chosen from the booking's raw status, not from the text shown in its place when it is
    // missing.
    c.statusColor = planning::bookingStatusColor(b.status);
    c.onHold = b.shouldHold.value_or(false);
    c.customer = planning::orDash(b.customer);
    c.forwarder = planning::orDash(b.forwarder);
    c.transload = planning::transloadOrderNumbers(b.transloadOrderNumbers);
    c.shippingLine = planning::orDash(b.shippingLineCode);
    c.vessel = planning::orDash(b.vesselName);
    c.erd = planning::formatDate(b.earliestReceivingDate);
    c.lrd = planning::formatDate(b.latestReceivingDate);
    c.port = planning::orDash(b.portOfLoading);
    c.allowSplit = b.allowSplit.value_or(false) ? QStringLiteral("YES") : QStringLiteral("NO");
    c.total = planning::wholePart(b.totalQuantityRequested);
    c.assigned = planning::wholePart(b.totalQuantityAssigned);
    // Taken from the two figures already made whole, so the three numbers on the card agree with
    // each other. It is not held at zero: a total of 100 with 120 assigned shows -20.
    c.outstanding = c.total - c.assigned;
    return c;
}

QSize OceanBookingCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(card_roles::Placeholder).toBool())
        return {option.rect.width(), kCardHeight};
    // A header whose badges go under the number makes the card taller.
    const OceanBookingCard c = index.data(card_roles::Content).value<OceanBookingCard>();
    // The width has to be the one the card is later painted with, because it decides whether the
    // badges fit beside the number.
    const QRect card(0, 0, option.rect.width(), kCardHeight);
    return {option.rect.width(), kCardHeight + OceanBookingCardHeader::of(card, c).height - kHeaderHeight};
}

void OceanBookingCardDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (index.data(card_roles::Placeholder).toBool()) {
        paintShimmer(p, option.rect.adjusted(kShadow, kShadow, -kShadow, -kShadow), shimmerPhase());
        return;
    }
    const OceanBookingCard c = index.data(card_roles::Content).value<OceanBookingCard>();
    const bool sunken = option.state & QStyle::State_Sunken;
    // Pictures are made at the device's pixel ratio and looked up by it, so a card shown on a
    // screen with another ratio is drawn anew instead of being scaled.
    const qreal dpr = p->device() ? p->device()->devicePixelRatioF() : 1.0;
    // A card is drawn once, then shown from its picture: a screen of cards
    // repainted (a fade over it, a scroll) costs no text layout.
    const QImage *kept = keptPicture(c, option.rect.size(), sunken, dpr);
    p->drawImage(option.rect.topLeft(), kept ? *kept : keep(c, option.rect.size(), sunken, dpr));
}

// Draws ahead of need the picture that paint will look up, so the size, pressed look and ratio
// must match those of the later paint. Returns true only when a picture was really drawn; a
// placeholder, an empty rect or a picture already kept costs no drawing.
bool OceanBookingCardDelegate::prepare(const QStyleOptionViewItem &option, const QModelIndex &index, qreal dpr) const
{
    if (!m_keeping || option.rect.isEmpty() || index.data(card_roles::Placeholder).toBool())
        return false;
    const OceanBookingCard c = index.data(card_roles::Content).value<OceanBookingCard>();
    const bool sunken = option.state & QStyle::State_Sunken;
    if (keptPicture(c, option.rect.size(), sunken, dpr))
        return false;
    keep(c, option.rect.size(), sunken, dpr);
    return true;
}

const QImage *OceanBookingCardDelegate::keptPicture(const OceanBookingCard &c, QSize size, bool sunken, qreal dpr) const
{
    return m_cache.find(c, size, sunken, dpr);
}

const QImage &OceanBookingCardDelegate::keep(const OceanBookingCard &c, QSize size, bool sunken, qreal dpr) const
{
    QImage picture = m_cache.room(size, dpr);
    {
        // The frame its status shares with other cards, copied in whole
        // (every pixel of the picture set from it), then the card's texts.
        const QRect rect(QPoint(0, 0), size);
        const OceanBookingCardHeader head = OceanBookingCardHeader::of(rect, c);
        QPainter painter(&picture);
        // Source mode replaces the pixels, transparent ones included, so nothing the picture held
        // before shows through at the corners. The texts need the normal mode again so that their
        // smooth edges blend with the frame.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), frame(size, sunken, dpr, c, head));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        paintBookingCardTexts(&painter, rect, c, head);
    }
    return m_cache.keep(c, size, sunken, dpr, std::move(picture));
}

const QImage &OceanBookingCardDelegate::frame(QSize size, bool sunken, qreal dpr, const OceanBookingCard &c,
                                               const OceanBookingCardHeader &head) const
{
    // Searches from the last used frame back. The comparison has to cover everything of the card
    // and header that the frame's painting reads; the number's rect is left out because the frame
    // does not draw it. Two bookings of one status get separate frames when only one has a stacked
    // header.
    for (qsizetype i = m_frames.size() - 1; i >= 0; --i) {
        const Frame &f = m_frames.at(i);
        if (f.size == size && f.sunken == sunken && qFuzzyCompare(f.dpr, dpr) && f.onHold == c.onHold
            && f.statusColor == c.statusColor.rgba() && f.headerHeight == head.height && f.statusBadge == head.status
            && f.hold == head.hold && f.status == c.status) {
            if (i != m_frames.size() - 1)
                m_frames.move(i, m_frames.size() - 1);
            // The reference points into the list, and a later call may move or remove frames, so
            // use it at once, as keep does.
            return m_frames.constLast().picture;
        }
    }
    // Sized in device pixels: a card of 300 x 272 at a ratio of 1.25 gives 375 x 340. A new QImage
    // holds undefined pixels, so it is cleared before painting; the margin around the box stays
    // transparent.
    QImage picture((QSizeF(size) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        paintBookingCardFrame(&painter, QRect(QPoint(0, 0), size), c, head, sunken);
    }
    // A frame that is found again moves to the end, so the first one is the one unused for
    // longest.
    if (m_frames.size() >= kFrames)
        m_frames.removeFirst();
    m_frames.append({size, sunken, dpr, c.status, c.statusColor.rgba(), c.onHold, head.status, head.hold, head.height,
                     std::move(picture)});
    return m_frames.constLast().picture;
}

void OceanBookingCardDelegate::paintCard(QPainter *p, const QRect &rect, const OceanBookingCard &c, bool sunken)
{
    const OceanBookingCardHeader head = OceanBookingCardHeader::of(rect, c);
    paintBookingCardFrame(p, rect, c, head, sunken);
    paintBookingCardTexts(p, rect, c, head);
}

QString OceanBookingCardDelegate::wholeTextAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const
{
    if (index.data(card_roles::Placeholder).toBool())
        return {};
    const OceanBookingCard c = index.data(card_roles::Content).value<OceanBookingCard>();
    // Measures with the font and rects the values are painted with, so a text is returned just
    // where the card shows it cut. The number and the badges are not looked at, and `pos` must be
    // in the same coordinates as `card`.
    const QFontMetrics metrics(fonts().value);
    for (const Value &value : valueRects(card, c))
        if (value.rect.contains(pos) && metrics.horizontalAdvance(value.text) > value.rect.width())
            return value.text;
    return {};
}

} // namespace yard
