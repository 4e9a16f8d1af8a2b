/*
 * Builds a card that shows one placement in full and opens it as an overlay dialog. The
 * constructor copies the placement, takes its row's stack from stackInRow(), fixes the size and
 * then calls the section builders from top to bottom. Each builder makes its widgets and, in the
 * same pass, records the texts it shows in the card's lists, so the order of calls sets both the
 * layout and the lists. The container, weight and note sections are left out, headings included,
 * when they have no data. Both close buttons emit closeRequested, which closes the dialog only
 * through the connection made in showPlacementInfoDialog().
 */
#include "widgets/yard_map/placement_info_dialog.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/error_popup.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"
#include "widgets/yard_map/placement_common.h"
#include "widgets/yard_map/placement_parts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace yard {

namespace {

constexpr int kInfoMaxWidth = 560;
// The cell sizes are shared by RowStackDrawing::sizeHint() and paintEvent(). Both also add a gap
// of 6 after the tier label and 4 under each box, so a change to one of them has to be made in the
// other.
constexpr int kInfoCellWidth = 62;
constexpr int kInfoCellHeight = 22;
constexpr int kInfoTierLabel = 22;

// An absent number stays absent rather than becoming 0, so yardWeight() shows "—" for it.
std::optional<double> infoWeight(const std::optional<JsonNumber> &n)
{
    if (!n)
        return std::nullopt;
    return n->toDouble();
}

// The header band: the accent colour running to 78 % of it, top left to
// bottom right.
class InfoHeaderBand : public QWidget
{
public:
    InfoHeaderBand(const QColor &accent, QWidget *parent)
        : QWidget(parent)
        , m_accent(accent)
    {
        setObjectName(QStringLiteral("placementInfoHeader"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        QColor end = m_accent;
        // Only the end colour is translucent: towards the bottom right the card's white fill shows
        // through and lightens the accent.
        end.setAlphaF(0.78f);
        gradient.setColorAt(0, m_accent);
        gradient.setColorAt(1, end);
        // Only the card's top corners are round: the band's rounded box
        // reaches below its bottom edge, which cuts it off.
        p.setClipRect(rect());
        // With a band 80 high the box is 96 high, and its lower corners curve between 80 and 96,
        // outside the clip. The extension therefore has to be at least the radius, and the radius
        // has to match the card's setRadius(16), or the two outlines part at the top corners.
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, 16), 16, 16);
    }

private:
    QColor m_accent;
};

// A stop of the timeline: its dot (filled when done) and, from the first
// stop, the line to the next.
class InfoTimelineDot : public QWidget
{
public:
    InfoTimelineDot(bool done, bool last, QWidget *parent)
        : QWidget(parent)
        , m_done(done)
        , m_last(last)
    {
        // Only the width is fixed. The row stretches this widget to the height of the texts beside
        // it, and since the line is drawn down to height(), it grows with a long note and still
        // reaches the next stop.
        setFixedWidth(18);
        setMinimumHeight(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The centre lies 9 below the top, level with the first line of text, not in the middle of
        // the widget. With a radius of 6 the line to the next stop starts at 15, the dot's lower
        // edge.
        const QPointF centre(width() / 2.0, 9);
        if (!m_last) {
            p.setPen(QPen(theme::grey300, 2));
            p.drawLine(centre + QPointF(0, 6), QPointF(centre.x(), height()));
        }
        if (m_done) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::navy);
        } else {
            p.setPen(QPen(theme::grey500, 2));
            p.setBrush(theme::white);
        }
        p.drawEllipse(centre, 6, 6);
    }

private:
    bool m_done;
    bool m_last;
};

QLabel *infoText(const QString &text, theme::TextStyle style, const QColor &color, const QString &name,
                 QWidget *parent)
{
    QLabel *label = theme::textLabel(text, style, color, name, parent);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

// A text the server wrote (notes, details), wrapped at word boundaries and,
// where one word is longer than the line, inside it: however long a word
// without blanks, it asks for no more width than the card has, so the card
// keeps its width and nothing of it is cut.
QLabel *infoWrappedText(const QString &text, theme::TextStyle style, const QColor &color, const QString &name,
                        QWidget *parent)
{
    auto *label = new SpacedLabel(text, 1.3, parent);
    label->setObjectName(name);
    label->setFont(theme::font(style));
    theme::setTextColor(label, color);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    return label;
}

} // namespace

// The action is tested before the position, so a container that is on a truck reads "Outgated"
// even if isInPosition is still set. placementActionColor() tests the same two actions in the same
// order, which keeps the header's colour in step with this text.
QString placementStatusText(const Placement &placement)
{
    if (placement.action == QLatin1String("ON_TRUCK"))
        return QStringLiteral("Outgated");
    if (placement.action == QLatin1String("IN_OPERATION"))
        return QStringLiteral("In Operation");
    if (placement.isInPosition)
        return QStringLiteral("In Yard");
    return QStringLiteral("On Machine");
}

// The first three tags are present for every placement. "LOADED" is compared exactly, as in
// placementStateColor(), so any other state, an empty one included, gives "Empty" here and the
// empty colour there.
QStringList placementInfoTags(const Placement &placement)
{
    QStringList tags{QStringLiteral("%1 ft").arg(placement.containerSize),
                     placement.stateDuringPlacement == QLatin1String("LOADED") ? QStringLiteral("Loaded")
                                                                               : QStringLiteral("Empty"),
                     placementStatusText(placement)};
    if (placement.isOversized())
        tags << QStringLiteral("Oversized");
    return tags;
}

// "ABCD1234567" gives "4567", "AB1" stays "AB1" and an empty text stays empty.
QString lastFour(const QString &text)
{
    return text.size() < 4 ? text : text.right(4);
}

RowStackDrawing::RowStackDrawing(RowStack stack, QWidget *parent)
    : QWidget(parent)
    , m_stack(std::move(stack))
{
    setObjectName(QStringLiteral("rowStackDrawing"));
    // Fixed both ways, so that a layout gives the drawing its sizeHint() and the boxes, which are
    // painted at constant sizes, neither gain a blank margin nor get cut.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QStringList RowStackDrawing::cellTexts() const
{
    // Walks the tiers as paintEvent() does, so the list matches the boxes drawn. With three tiers
    // and one container ending in 4567 on tier 1 it gives "T3 —", "T2 —", "T1 4567". Tiers count
    // from 1, and a tier without an entry among the occupants is empty.
    QStringList out;
    for (int tier = m_stack.tiers; tier >= 1; --tier) {
        const auto it = m_stack.occupants.constFind(tier);
        const QString text = it == m_stack.occupants.cend() ? kNoValue.toString() : lastFour(it->containerNumber);
        out << QStringLiteral("T%1 %2").arg(tier).arg(text);
    }
    return out;
}

QSize RowStackDrawing::sizeHint() const
{
    // Three tiers take 3 * (22 + 4) = 78, and the width is 22 + 6 + 62 = 90. The 6 added to the
    // caption's height leaves room for the 2 that paintEvent() puts above it, and 4 below.
    const int caption = QFontMetrics(theme::font(theme::TextStyle::captionStrong)).height() + 6;
    return {kInfoTierLabel + 6 + kInfoCellWidth, m_stack.tiers * (kInfoCellHeight + 4) + caption};
}

void RowStackDrawing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont label = theme::font(theme::TextStyle::caption);
    const QFont box = theme::font(theme::TextStyle::captionStrong);
    int y = 0;
    for (int tier = m_stack.tiers; tier >= 1; --tier) {
        p.setFont(label);
        p.setPen(theme::textSecondary);
        p.drawText(QRect(0, y, kInfoTierLabel, kInfoCellHeight), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("T%1").arg(tier));
        // The half pixel puts the one-pixel edge on whole pixels, so it stays sharp with
        // antialiasing on. The box is one less in each direction for the same reason: it runs from
        // 28.5 to 89.5, and its edge fills 28 to 90, the full width of the widget.
        const QRectF cell(kInfoTierLabel + 6 + 0.5, y + 0.5, kInfoCellWidth - 1, kInfoCellHeight - 1);
        const auto it = m_stack.occupants.constFind(tier);
        QColor fill = theme::white;
        QColor ink = theme::textSecondary;
        QPen edge(theme::grey300, 1);
        // The own tier is tested first, because the occupants may hold the placement itself and it
        // would then be painted in its state colour. Its text still comes from the occupants, so
        // an own tier without an entry there shows "—" on the dark box. Other containers get their
        // state colour at 22 %, pale enough for the dark ink.
        if (tier == m_stack.ownTier) {
            fill = theme::navy;
            ink = theme::white;
            edge = QPen(theme::navy, 1);
        } else if (it != m_stack.occupants.cend()) {
            fill = placementStateColor(it->stateDuringPlacement);
            fill.setAlphaF(0.22f);
            ink = theme::grey800;
            edge = Qt::NoPen;
        }
        p.setPen(edge);
        p.setBrush(fill);
        p.drawRoundedRect(cell, 5, 5);
        p.setFont(box);
        p.setPen(ink);
        p.drawText(cell, Qt::AlignCenter, it == m_stack.occupants.cend() ? kNoValue.toString() : lastFour(it->containerNumber));
        y += kInfoCellHeight + 4;
    }
    p.setFont(box);
    p.setPen(theme::textSecondary);
    p.drawText(QRect(kInfoTierLabel + 6, y + 2, kInfoCellWidth, height() - y - 2), Qt::AlignHCenter | Qt::AlignTop,
               caption());
}

// The stack is optional. When stackInRow() gives none, the card has no drawing and no "Access"
// line, and stackDrawing() returns null.
PlacementInfoCard::PlacementInfoCard(const Placement &placement, QWidget *parent)
    : OverlayCard(parent)
    , m_placement(placement)
    , m_rowStack(stackInRow(placement))
{
    setObjectName(QStringLiteral("placementInfoDialog"));
    setFill(theme::white);
    setRadius(16);
    setShadow(theme::softShadow, 8, 24);

    // At most 560 wide and 85 % of the screen high, 24 from its edges.
    int width = kInfoMaxWidth;
    // Stays 0 when there is neither a screen nor a host; the card then gets no maximum height.
    int height = 0;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        width = std::min(kInfoMaxWidth, screen->availableGeometry().width() - 48);
        height = int(screen->availableGeometry().height() * 0.85);
    }
    // The overlay's host, when there is one, replaces the screen's figures. A host of 1000 by 800
    // gives a width of 560 and a height of min(680, 752) = 680. The margin of 48 decides the
    // height only for hosts lower than 320: at 300 it is min(255, 252) = 252. The width never goes
    // below 320, so a host 350 wide gives 320 and not 302.
    if (QWidget *host = OverlayManager::instance().host()) {
        width = std::min(kInfoMaxWidth, host->width() - 48);
        height = std::min(int(host->height() * 0.85), host->height() - 48);
    }
    setFixedWidth(std::max(320, width));
    if (height > 0)
        setMaximumHeight(height);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());

    // Starts without a parent and is handed to the scroll area once it is filled. The blocks below
    // are created as children of the card, and adding them to this widget's layout moves them
    // under it, so they scroll with the body.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("placementInfoBody"));
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(20, 18, 20, 18);
    body->setSpacing(0);
    auto heading = [&](const QString &title) {
        m_headings << title;
        body->addWidget(new SectionHeading(title, nullptr, content));
    };
    heading(QStringLiteral("WHERE IT IS"));
    body->addWidget(locationBlock());
    body->addSpacing(18);
    containerSection(body);
    weightsSection(body);
    heading(QStringLiteral("TIMELINE"));
    body->addWidget(timelineBlock());
    // Notes that are absent, empty or only blanks are treated alike: no section, no heading, and
    // notes() stays without a value.
    const QString notes = m_placement.notes.value_or(QString()).trimmed();
    if (!notes.isEmpty()) {
        m_notes = notes;
        body->addSpacing(18);
        heading(QStringLiteral("NOTES"));
        auto *box = new QWidget(content);
        box->setObjectName(QStringLiteral("placementInfoNotes"));
        // Makes Qt paint this plain widget's background from the style sheet. The rule selects the
        // box by its object name, so the border and the fill are not passed on to the glyph and
        // the text inside; the name and the selector have to change together.
        box->setAttribute(Qt::WA_StyledBackground);
        box->setStyleSheet(QStringLiteral("#placementInfoNotes { background: %1; border: 1px solid %2; border-radius: 10px; }")
                               .arg(theme::amber50.name(), theme::amber400.name()));
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(8);
        row->addWidget(new GlyphLabel(QStringLiteral("sticky_note_2"), theme::amber900, 18, box), 0, Qt::AlignTop);
        QLabel *text = infoWrappedText(notes, theme::TextStyle::body, theme::grey900,
                                       QStringLiteral("placementInfoNotesText"), box);
        row->addWidget(text, 1);
        body->addWidget(box);
    }
    // Takes up spare height, so that the sections stay together at the top when the body is taller
    // than its content. Only the body goes into the scroll area: the header above and the button
    // below stay in view while it scrolls.
    body->addStretch(1);
    column->addWidget(new FitScrollArea(content, this), 1);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::divider.name()));
    column->addWidget(rule);
    auto *close = new QPushButton(glyphIcon(QStringLiteral("check"), theme::navy, 18), QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("placementInfoClose"));
    close->setFont(theme::font(theme::TextStyle::bodyStrong));
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedHeight(48);
    close->setFlat(true);
    // The hover fill is rounded at the bottom by the card's own radius of 16, or its corners would
    // stick out of the card.
    close->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }"
                                        "QPushButton:hover { background: %2; border-bottom-left-radius: 16px;"
                                        " border-bottom-right-radius: 16px; }")
                             .arg(theme::navy.name(), theme::grey100.name()));
    connect(close, &QPushButton::clicked, this, &PlacementInfoCard::closeRequested);
    column->addWidget(close);
}

QWidget *PlacementInfoCard::header()
{
    const QColor accent = placementActionColor(m_placement);
    auto *band = new InfoHeaderBand(accent, this);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(20, 18, 12, 18);
    row->setSpacing(14);

    auto *tile = new QLabel(band);
    tile->setFixedSize(44, 44);
    tile->setAlignment(Qt::AlignCenter);
    // Rendered for the pixel ratio at the time the card is built, so the glyph is sharp on a
    // scaled screen.
    tile->setPixmap(glyphPixmap(QStringLiteral("inventory_2"), theme::white, 24, devicePixelRatioF()));
    tile->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 46); border-radius: 12px;"));
    row->addWidget(tile, 0, Qt::AlignTop);

    auto *middle = new QVBoxLayout;
    middle->setSpacing(8);
    auto *number = new QToolButton(band);
    number->setObjectName(QStringLiteral("placementInfoNumber"));
    number->setText(m_placement.containerNumber);
    number->setIcon(glyphIcon(QStringLiteral("content_copy"), theme::white, 16));
    number->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Reversed only to put the icon after the number. Qt also mirrors a widget's alignment in its
    // layout by the widget's own direction, so a bare AlignLeft would push this button to the
    // right; AlignAbsolute below prevents that.
    number->setLayoutDirection(Qt::RightToLeft);
    number->setToolTip(QStringLiteral("Copy container number"));
    number->setCursor(Qt::PointingHandCursor);
    number->setFont(theme::font(theme::TextStyle::titleLarge));
    number->setAutoRaise(true);
    number->setStyleSheet(QStringLiteral("QToolButton { color: white; border: none; background: transparent; padding: 0; }"));
    connect(number, &QToolButton::clicked, this, &PlacementInfoCard::copyNumber);
    // The copy icon follows the number (the button lays out right to left).
    middle->addWidget(number, 0, Qt::AlignLeft | Qt::AlignAbsolute);

    auto *tags = new QHBoxLayout;
    tags->setSpacing(6);
    m_tags = placementInfoTags(m_placement);
    for (const QString &tag : std::as_const(m_tags))
        tags->addWidget(new YardTag(tag, {}, false, true, band));
    tags->addStretch(1);
    middle->addLayout(tags);
    row->addLayout(middle, 1);

    auto *close = new QToolButton(band);
    close->setObjectName(QStringLiteral("placementInfoHeaderClose"));
    close->setIcon(glyphIcon(QStringLiteral("close"), theme::white, 22));
    close->setToolTip(QStringLiteral("Close"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QToolButton::clicked, this, &PlacementInfoCard::closeRequested);
    row->addWidget(close, 0, Qt::AlignTop);
    return band;
}

QWidget *PlacementInfoCard::miniFact(const QString &icon, const QString &label, const QString &value,
                                     const QColor &tone)
{
    // The two texts go into one arg() call, which fills both places in a single pass. Chained
    // calls would search the inserted text again, and a server value containing "%2" would be
    // altered. The detail lines and the timeline are put together the same way.
    m_facts << QStringLiteral("%1: %2").arg(label, value);
    // Created without a parent. The caller adds the line to a column that is not installed yet,
    // and it becomes a child of the panel when that column joins the panel's row. An invalid tone,
    // the default, means the normal colours.
    auto *line = new QWidget;
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new GlyphLabel(icon, tone.isValid() ? tone : theme::textSecondary, 15, line));
    QLabel *name = infoText(label, theme::TextStyle::small, theme::textSecondary, {}, line);
    name->setFixedWidth(74);
    row->addWidget(name);
    row->addWidget(infoWrappedText(value, theme::TextStyle::smallStrong, tone.isValid() ? tone : theme::grey900,
                                   QStringLiteral("placementInfoFact"), line),
                   1);
    return line;
}

QWidget *PlacementInfoCard::locationBlock()
{
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("placementInfoWhere"));
    panel->setAttribute(Qt::WA_StyledBackground);
    panel->setStyleSheet(QStringLiteral("#placementInfoWhere { background: %1; border-radius: 12px; }").arg(theme::grey100.name()));
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(16);
    auto *left = new QVBoxLayout;
    left->setSpacing(8);
    left->addWidget(new SlotBadge(m_placement, true, panel), 0, Qt::AlignLeft);
    left->addSpacing(4);
    left->addWidget(miniFact(QStringLiteral("place"), QStringLiteral("Yard"), m_placement.yard));
    // Only an absent placementDate falls back on createdAt; one that is present but unreadable
    // shows "—". The first stop of the timeline makes the same choice, so the two texts agree.
    left->addWidget(miniFact(QStringLiteral("schedule"), QStringLiteral("Placed"),
                             yardDateTime(m_placement.placementDate ? m_placement.placementDate : m_placement.createdAt)));
    if (m_rowStack) {
        // One container above gives "1 container stacked above" in orange, two give "2 containers
        // stacked above", and none gives "Clear on top" in green.
        const int above = m_rowStack->above;
        if (above > 0)
            left->addWidget(miniFact(QStringLiteral("layers"), QStringLiteral("Access"),
                                     QStringLiteral("%1 container%2 stacked above").arg(above).arg(above > 1 ? "s" : ""),
                                     theme::orange900));
        else
            left->addWidget(miniFact(QStringLiteral("check_circle"), QStringLiteral("Access"),
                                     QStringLiteral("Clear on top"), theme::green700));
    }
    left->addStretch(1);
    row->addLayout(left, 1);
    if (m_rowStack) {
        // The drawing gets its own copy of the stack and is owned by the panel; m_stack only
        // points to it.
        m_stack = new RowStackDrawing(*m_rowStack, panel);
        row->addWidget(m_stack, 0, Qt::AlignTop);
    }
    return panel;
}

void PlacementInfoCard::containerSection(QVBoxLayout *body)
{
    if (!m_placement.terminalDetails)
        return;
    const TerminalDetails &t = *m_placement.terminalDetails;
    const QList<std::pair<QString, std::optional<QString>>> candidates{
        {QStringLiteral("Booking"), t.bookingNumber},  {QStringLiteral("Shipping Line"), t.shippingLine},
        {QStringLiteral("Live Status"), t.status},     {QStringLiteral("Assignment"), t.assignmentStatus},
        {QStringLiteral("Ingate Ref"), t.ingateReferenceNumber}};
    // The lines are collected before anything is added, so that terminal details with no usable
    // value leave neither a heading nor a gap. An absent and an empty value are both skipped, and
    // the rest keep the order of the candidates.
    QList<std::pair<QString, QString>> lines;
    for (const auto &[label, value] : candidates) {
        if (value && !value->isEmpty())
            lines.append({label, *value});
    }
    if (lines.isEmpty())
        return;
    m_headings << QStringLiteral("CONTAINER");
    body->addWidget(new SectionHeading(QStringLiteral("CONTAINER"), nullptr, this));
    for (const auto &[label, value] : lines) {
        m_details << QStringLiteral("%1: %2").arg(label, value);
        auto *line = new QWidget(this);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 3, 0, 3);
        row->setSpacing(8);
        QLabel *name = infoText(label, theme::TextStyle::detail, theme::textSecondary, {}, line);
        name->setFixedWidth(110);
        row->addWidget(name);
        QLabel *text = infoWrappedText(value, theme::TextStyle::bodyStrong, theme::grey900,
                                       QStringLiteral("placementInfoDetail"), line);
        row->addWidget(text, 1);
        body->addWidget(line);
    }
    body->addSpacing(18);
}

void PlacementInfoCard::weightsSection(QVBoxLayout *body)
{
    if (!m_placement.terminalDetails)
        return;
    const TerminalDetails &t = *m_placement.terminalDetails;
    // One weight is enough for the section, and then all three tiles are shown. With only a tare
    // of 3800 the texts are "TARE: 3,800", "NET: —" and "MAX GROSS: —". A weight of 0 counts as
    // given, since the test is for presence, not value.
    if (!t.tareWeight && !t.netWeight && !t.maxGrossWeight)
        return;
    m_headings << QStringLiteral("WEIGHTS");
    body->addWidget(new SectionHeading(QStringLiteral("WEIGHTS"), nullptr, this));
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    const QList<std::pair<QString, std::optional<JsonNumber>>> tiles{
        {QStringLiteral("Tare"), t.tareWeight}, {QStringLiteral("Net"), t.netWeight}, {QStringLiteral("Max Gross"), t.maxGrossWeight}};
    for (const auto &[label, value] : tiles) {
        const QString text = yardWeight(infoWeight(value));
        m_weights << QStringLiteral("%1: %2").arg(label.toUpper(), text);
        auto *tile = new QWidget(this);
        tile->setObjectName(QStringLiteral("placementInfoWeight"));
        tile->setAttribute(Qt::WA_StyledBackground);
        tile->setStyleSheet(QStringLiteral("#placementInfoWeight { background: %1; border: 1px solid %2; border-radius: 10px; }")
                                .arg(theme::grey50.name(), theme::grey200.name()));
        auto *column = new QVBoxLayout(tile);
        column->setContentsMargins(12, 10, 12, 10);
        column->setSpacing(4);
        column->addWidget(infoText(label.toUpper(), theme::TextStyle::captionStrong, theme::textSecondary, {}, tile));
        column->addWidget(infoText(text, theme::TextStyle::leadStrong, value ? theme::grey900 : theme::grey500, {}, tile));
        row->addWidget(tile, 1);
    }
    body->addLayout(row);
    body->addSpacing(18);
}

QWidget *PlacementInfoCard::timelineBlock()
{
    auto *block = new QWidget(this);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Adds one stop below those already there and records its text, so the stops have to be made
    // in the order they are shown. The last one is passed as such, because it draws no line
    // onwards. The lambda refers to locals of this method and must not outlive it.
    auto stop = [&](bool done, const QString &label, bool last, const QString &value, const QString &note = {}) {
        m_timeline << QStringLiteral("%1: %2").arg(label, value) + (note.isEmpty() ? QString() : QStringLiteral(" — ") + note);
        auto *line = new QWidget(block);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(10);
        row->addWidget(new InfoTimelineDot(done, last, line));
        auto *texts = new QVBoxLayout;
        // The gap between stops is inside the row, not the column's spacing, which is 0. The dot
        // widget spans it too, so the line runs on without a break.
        texts->setContentsMargins(0, 0, 0, last ? 0 : 10);
        texts->setSpacing(2);
        texts->addWidget(infoText(label, theme::TextStyle::smallStrong, theme::textSecondary, {}, line));
        texts->addWidget(infoText(value, theme::TextStyle::bodyStrong, done ? theme::grey900 : theme::grey500,
                                  QStringLiteral("placementInfoStop"), line));
        if (!note.isEmpty()) {
            // The note the step was made with, as the server keeps it.
            auto *noteRow = new QHBoxLayout;
            noteRow->setContentsMargins(0, 2, 0, 0);
            noteRow->setSpacing(6);
            noteRow->addWidget(new GlyphLabel(QStringLiteral("sticky_note_2"), theme::amber900, 14, line), 0, Qt::AlignTop);
            noteRow->addWidget(infoWrappedText(note, theme::TextStyle::body, theme::grey700,
                                               QStringLiteral("placementInfoStepNote"), line),
                               1);
            texts->addLayout(noteRow);
        }
        row->addLayout(texts, 1);
        column->addWidget(line);
    };
    stop(true, QStringLiteral("Placed"), false,
         yardDateTime(m_placement.placementDate ? m_placement.placementDate : m_placement.createdAt));
    // Each step of its history since, with the note it was made with.
    for (const PlacementHistoryEntry &step : m_placement.history) {
        // A blank action and "MOVED" in any case become "Moved"; any other action is shown as it
        // came, without its outer blanks. The steps keep the order of the history and are not
        // sorted by date.
        const QString action = step.action.trimmed();
        const QString label = action.isEmpty() || action.compare(QLatin1String("MOVED"), Qt::CaseInsensitive) == 0
                                  ? QStringLiteral("Moved")
                                  : action;
        QString value = yardDateTime(step.date);
        // Without a slot the stop shows only the date. With one it reads like "… · to Bay 4 · Row
        // 2 · Tier 1".
        if (const std::optional<QString> slot = step.slotText())
            value += QStringLiteral(" · to ") + *slot;
        stop(true, label, false, value, step.notes.value_or(QString()).trimmed());
    }
    // Exactly one of these two closes the timeline. The choice goes by outgateDate, whereas the
    // header's status tag goes by the action. The open stop is the only one that is not done, so
    // it alone has a hollow dot and grey text.
    if (m_placement.outgateDate)
        stop(true, QStringLiteral("Outgated"), true, yardDateTime(m_placement.outgateDate));
    else
        stop(false, QStringLiteral("Still in the yard"), true, QStringLiteral("Not outgated yet"));
    return block;
}

void PlacementInfoCard::copyNumber()
{
    // The outcome of the copy is not waited for; the note shows at once.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(m_placement.containerNumber);
    // Names the number, so the user can see which one was copied.
    showSuccessSnackbar(m_placement.containerNumber + QStringLiteral(" copied to clipboard"));
}

QPointer<OverlayDialog> showPlacementInfoDialog(const Placement &placement)
{
    // The connection comes after openDialog(), because the handle it needs exists only then. The
    // lambda keeps a copy of the QPointer, which becomes null when the dialog is destroyed and
    // does not keep it alive. With the card as context, the connection ends with the card. A card
    // shown in any other way needs its own connection to closeRequested, or its close buttons do
    // nothing.
    auto *card = new PlacementInfoCard(placement);
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    QObject::connect(card, &PlacementInfoCard::closeRequested, card,
                     [handle] { OverlayManager::instance().closeDialog(handle); });
    // The caller gets the same kind of handle and has to check it for null before use, as the user
    // may have closed the dialog meanwhile.
    return handle;
}

} // namespace yard
