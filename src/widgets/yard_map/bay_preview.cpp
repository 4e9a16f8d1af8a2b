/*
 * Draws one bay from the side as a grid of rows and tiers, with its occupants, the slot being
 * picked and the container's present place. The panel chooses which bay to show, falls back to a
 * placeholder page when there is none, and passes copies of its inputs to the grid. The grid
 * fetches the occupants from the controller, indexes them by cell, and uses the same cell geometry
 * for painting and tooltips. Changes in the controller's bays or placements reach both through a
 * redraw delayed to the next turn of the event loop, while setInputs() draws at once.
 */
#include "widgets/yard_map/bay_preview.h"

#include "controller/yard_map/yard_map_controller.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/theme.h"
#include "widgets/yard_map/placement_common.h"
#include "widgets/yard_map/yard_pill.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace yard {

namespace {

// Left column for the tier labels. The grid's first cell starts at this x position.
constexpr int kBpLabelWidth = 26;
constexpr int kBpGap = 4;
constexpr int kBpAxisHeight = 18;

quint64 slotKey(int row, int tier)
{
    // Packs both numbers into one hash key, row in the upper 32 bits and tier in the lower, so
    // different pairs cannot collide. Row 3, tier 2 gives 3 * 2^32 + 2. The inner casts keep a
    // negative number from spreading its sign bits into the other half.
    return (quint64(quint32(row)) << 32) | quint32(tier);
}

QColor bayColor(const Spot &spot)
{
    return spot.type == QLatin1String("OPERATION") ? theme::accentRed : theme::placeOtherBay;
}

// A legend entry: a small square swatch and its name.
QWidget *legendEntry(const QString &name, const QColor &fill, const QColor &outline, QWidget *parent)
{
    auto *entry = new QWidget(parent);
    auto *row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    auto *swatch = new QLabel(entry);
    swatch->setFixedSize(12, 12);
    // The fill is written with its alpha, which the see-through swatch of "Free" needs; the
    // outline is written without.
    swatch->setStyleSheet(QStringLiteral("QLabel { border-radius: 3px; background: %1; border: 1px solid %2; }")
                              .arg(fill.name(QColor::HexArgb), outline.name()));
    row->addWidget(swatch);
    row->addWidget(theme::textLabel(name, theme::TextStyle::small, theme::textSecondary, entry));
    return entry;
}

} // namespace

// --- SpotGrid ------------------------------------------------------------------

SpotGrid::SpotGrid(YardMapController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("spotGrid"));
    // Delivers mouse moves without a pressed button as well.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SpotGrid::setInputs(const Spot &spot, std::optional<int> pickRow, std::optional<int> pickTier,
                         std::optional<QString> currentPlacementId)
{
    // Compared before m_spot is overwritten. Only a different bay can change the number of rows or
    // tiers, and with it the size hint.
    const bool sameBay = spot == m_spot;
    m_spot = spot;
    m_pickRow = pickRow;
    m_pickTier = pickTier;
    m_currentId = std::move(currentPlacementId);
    if (!sameBay)
        updateGeometry();
    // Runs for the same bay too, because its occupants may have changed since the last call.
    reload();
}

void SpotGrid::reload()
{
    // m_cells stores positions in this list, so the two have to be rebuilt together. Pointers
    // handed out by cellAt() do not survive this assignment.
    m_occupants = m_controller ? m_controller->occupantsForBay(m_spot.bayNumber) : QList<SlotOccupant>();
    m_cells.clear();
    m_cells.reserve(m_occupants.size());
    QSet<QString> counted;
    for (qsizetype i = 0; i < m_occupants.size(); ++i) {
        const SlotOccupant &o = m_occupants[i];
        // The later of two in one cell is shown.
        m_cells.insert(slotKey(o.row, o.tier), i);
        // An occupant marked as extra fills its cell but adds nothing to the count. The set counts
        // a placement once even if it appears in several cells.
        if (!o.isExtra)
            counted.insert(o.placement.id);
    }
    m_count = int(counted.size());
    update();
}

int SpotGrid::tierLines() const
{
    // The two limits may differ, so the grid is made high enough for the larger one.
    return std::max(m_spot.tierLimitEmpty, m_spot.tierLimitLoaded);
}

// Shares the width left beside the tier labels among the rows, keeps cells 20 to 72 wide and
// derives a height of 22 to 40 from that. At width 360 with 6 rows, 333 / 6 is 55, less the gap
// 51, and 0.62 of that gives 31, so cells are 51 by 31.
QSize SpotGrid::cellSizeAt(int width) const
{
    // Guards the division below against a bay without rows.
    if (m_spot.numberOfRows <= 0)
        return {72, 40};
    const int w = std::clamp((width - 27) / m_spot.numberOfRows - kBpGap, 20, 72);
    const int h = std::clamp(int(0.62 * w), 22, 40);
    return {w, h};
}

QSize SpotGrid::cellSize() const
{
    return cellSizeAt(width());
}

bool SpotGrid::cellShowsNumber() const
{
    // paintEvent() tests the same limit of 40 on its own, so both have to change together.
    return cellSize().width() >= 40;
}

int SpotGrid::heightForWidth(int width) const
{
    // One cell and one gap for a tier, plus the strip of row numbers. Four tiers with cells 31
    // high need 4 * 35 + 18 = 158.
    return tierLines() * (cellSizeAt(width).height() + kBpGap) + kBpAxisHeight;
}

QSize SpotGrid::sizeHint() const
{
    // The lower bound gives a usable hint while the widget has not been laid out yet.
    const int w = std::max(240, width());
    return {w, heightForWidth(w)};
}

// Rows and tiers count from 1, with row 1 at the left. With 51 by 31 cells and 4 tier lines, row
// 3, tier 1 starts at x = 26 + 2 * 55 = 136 and y = 3 * 35 = 105.
QRect SpotGrid::cellRect(int row, int tier) const
{
    const QSize cell = cellSize();
    const int line = tierLines() - tier; // the highest tier on top
    return {kBpLabelWidth + (row - 1) * (cell.width() + kBpGap), line * (cell.height() + kBpGap), cell.width(),
            cell.height()};
}

// Returns null for a free cell. The pointer refers into m_occupants and is valid until the next
// reload().
const SlotOccupant *SpotGrid::cellAt(int row, int tier) const
{
    const auto found = m_cells.constFind(slotKey(row, tier));
    return found == m_cells.constEnd() ? nullptr : &m_occupants[found.value()];
}

QString SpotGrid::cellTip(int row, int tier) const
{
    const SlotOccupant *o = cellAt(row, tier);
    if (!o)
        return {};
    QString tip = o->placement.containerNumber + QLatin1Char('\n')
                  + QStringLiteral("%1ft · %2")
                        .arg(o->placement.containerSize)
                        .arg(o->placement.stateDuringPlacement == QLatin1String("LOADED") ? QStringLiteral("Loaded")
                                                                                          : QStringLiteral("Empty"));
    // Compares placement ids, so the remark appears on whichever cell carries the current
    // placement.
    if (m_currentId && o->placement.id == *m_currentId)
        tip += QStringLiteral("\nStanding here now");
    return tip;
}

bool SpotGrid::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // Tests the cells with the rectangles used for painting, so a tooltip matches what is
        // drawn. The gaps between cells belong to none.
        for (int tier = 1; tier <= tierLines(); ++tier) {
            for (int row = 1; row <= m_spot.numberOfRows; ++row) {
                if (cellRect(row, tier).contains(help->pos())) {
                    const QString tip = cellTip(row, tier);
                    if (!tip.isEmpty()) {
                        QToolTip::showText(help->globalPos(), tip, this);
                        return true;
                    }
                }
            }
        }
        // Reached over a gap, a label or a free cell; a tooltip left from another cell is taken
        // away.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void SpotGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize cell = cellSize();
    const bool numbers = cell.width() >= 40;
    const QFont labelFont = theme::font(theme::TextStyle::captionStrong);
    const QFont numberFont = theme::font(theme::TextStyle::captionStrong);
    p.setFont(labelFont);

    for (int tier = tierLines(); tier >= 1; --tier) {
        const QRect first = cellRect(1, tier);
        p.setPen(theme::textSecondary);
        // Set again for this line, since the numbers in the cells of the line above may have
        // switched font and pen.
        p.setFont(labelFont);
        p.drawText(QRect(0, first.top(), kBpLabelWidth - 2, cell.height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("T%1").arg(tier));
        for (int row = 1; row <= m_spot.numberOfRows; ++row) {
            // The half-pixel inset centres a one-pixel outline on whole pixels and keeps
            // neighbouring cells apart.
            const QRectF r = QRectF(cellRect(row, tier)).adjusted(0.5, 0.5, -0.5, -0.5);
            const SlotOccupant *o = cellAt(row, tier);
            // An empty optional equals no number, so without a complete pick no cell is marked.
            const bool pick = m_pickRow == row && m_pickTier == tier;
            QColor fill;
            QPen outline(Qt::NoPen);
            // The first match wins, so the order is the precedence: the pick covers even an
            // occupied cell, and the present place is tested before isExtra so that extra cells
            // with the same placement id take its colour too.
            if (pick) {
                fill = theme::placePickTint;
                outline = QPen(theme::placePick, 1.8);
            } else if (!o) {
                fill = theme::placeFreeFill;
                outline = QPen(theme::placeFreeLine, 1);
            } else if (m_currentId && o->placement.id == *m_currentId) {
                fill = theme::placeStandingHere;
                outline = QPen(theme::placeHere, 1.6);
            } else if (o->isExtra) {
                fill = placementStateColor(o->placement.stateDuringPlacement);
                outline = QPen(theme::placeExtraLine, 1.4);
            } else {
                fill = placementStateColor(o->placement.stateDuringPlacement);
            }
            p.setPen(outline);
            p.setBrush(fill);
            p.drawRoundedRect(r, 5, 5);
            if (pick) {
                // The plus sign follows the cell height within 10 to 18 pixels: a height of 31
                // gives 17, and 40 gives 22, cut to 18.
                const int size = std::clamp(int(0.55 * cell.height()), 10, 18);
                p.setPen(QPen(theme::placePickMark, 2.2, Qt::SolidLine, Qt::RoundCap));
                const QPointF c = r.center();
                p.drawLine(QPointF(c.x() - size / 2.0, c.y()), QPointF(c.x() + size / 2.0, c.y()));
                p.drawLine(QPointF(c.x(), c.y() - size / 2.0), QPointF(c.x(), c.y() + size / 2.0));
            } else if (o && numbers) {
                // The last four characters; the tooltip has the whole number.
                const QString number = o->placement.containerNumber.right(4);
                p.setFont(numberFont);
                p.setPen(theme::white);
                const int advance = QFontMetrics(numberFont).horizontalAdvance(number);
                // Leaves three pixels free on both sides of the text.
                const qreal room = r.width() - 6;
                if (advance > room && room > 0) {
                    // Scaled down to fit the cell.
                    const qreal scale = room / advance;
                    // Scaling also shrinks the rectangle, so its height is divided by the scale to
                    // cover the cell again. With room 33 and a text 44 wide, the scale is 0.75,
                    // and the 46 wide rectangle appears 34.5 wide. Save and restore keep this from
                    // moving the cells drawn after it.
                    p.save();
                    p.translate(r.center());
                    p.scale(scale, scale);
                    p.drawText(QRectF(-advance / 2.0 - 1, -r.height() / scale / 2, advance + 2, r.height() / scale),
                               Qt::AlignCenter, number);
                    p.restore();
                } else {
                    p.drawText(r, Qt::AlignCenter, number);
                }
            }
        }
    }
    // The row numbers under their columns.
    p.setFont(labelFont);
    p.setPen(theme::textSecondary);
    // The first pixel below the lowest tier line, in the strip that heightForWidth() adds for it.
    const int axisTop = tierLines() * (cell.height() + kBpGap);
    for (int row = 1; row <= m_spot.numberOfRows; ++row) {
        const QRect column = cellRect(row, 1);
        p.drawText(QRect(column.left(), axisTop, column.width(), kBpAxisHeight), Qt::AlignCenter, QString::number(row));
    }
}

// --- SpotPreviewPanel ----------------------------------------------------------

SpotPreviewPanel::SpotPreviewPanel(YardMapController *controller, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("spotPreviewPanel"));
    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(16, 14, 16, 14);
    auto *host = new QWidget(this);
    frame->addWidget(host);
    // Holds two pages, the placeholder and the bay view. Which one is current also tells
    // shownBay() and placeholderTitle() what is on show.
    m_stack = new QStackedLayout(host);

    m_placeholder = new QWidget(host);
    auto *hold = new QVBoxLayout(m_placeholder);
    hold->addStretch(1);
    hold->addWidget(new GlyphLabel(QStringLiteral("grid_view"), theme::grey400, 44, m_placeholder), 0, Qt::AlignHCenter);
    m_placeholderTitle = theme::textLabel(QString(), theme::TextStyle::subtitleStrong, theme::textNearBlack,
                                          QStringLiteral("previewPlaceholderTitle"), m_placeholder);
    m_placeholderTitle->setAlignment(Qt::AlignHCenter);
    hold->addWidget(m_placeholderTitle);
    m_placeholderText = theme::textLabel(QString(), theme::TextStyle::detail, theme::textSecondary,
                                         QStringLiteral("previewPlaceholderText"), m_placeholder);
    m_placeholderText->setAlignment(Qt::AlignHCenter);
    m_placeholderText->setWordWrap(true);
    hold->addWidget(m_placeholderText);
    hold->addStretch(2);
    m_stack->addWidget(m_placeholder);

    m_bayView = new QWidget(host);
    auto *column = new QVBoxLayout(m_bayView);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_bayChip = new YardPill(theme::accentRed, m_bayView);
    m_bayChip->setObjectName(QStringLiteral("previewBayChip"));
    m_bayChip->setMark(YardPill::Mark::Icon, QStringLiteral("place"));
    m_bayChip->setTint(0.12, 0.3);
    header->addWidget(m_bayChip);
    m_typeTag = new YardPill(theme::accentRed, m_bayView);
    m_typeTag->setObjectName(QStringLiteral("previewBayType"));
    m_typeTag->setTint(0.12, 0.25);
    header->addWidget(m_typeTag);
    header->addStretch(1);
    m_count = theme::textLabel(QString(), theme::TextStyle::detailStrong, theme::textNearBlack,
                               QStringLiteral("previewCount"), m_bayView);
    header->addWidget(m_count);
    column->addLayout(header);
    m_line = theme::textLabel(QString(), theme::TextStyle::small, theme::textSecondary, QStringLiteral("previewLine"), m_bayView);
    m_line->setWordWrap(true);
    column->addWidget(m_line);
    m_grid = new SpotGrid(controller, m_bayView);
    auto *scroll = new QScrollArea(m_bayView);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(m_grid);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns background filling on for the widget it takes.
    // Filled, the grid would cover the white card painted by the panel.
    m_grid->setAutoFillBackground(false);
    column->addWidget(scroll, 1);
    m_legend = new QWidget(m_bayView);
    (new FlowLayout(m_legend, 12, 6))->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_legend);
    m_stack->addWidget(m_bayView);

    if (m_controller) {
        // Content changes alter the drawing, and busy changes switch the placeholder between its
        // loading and empty texts. Both go through scheduleRedraw(), as several may arrive
        // together.
        connect(&m_controller->spots, &LoadState::changed, this, &SpotPreviewPanel::scheduleRedraw);
        connect(&m_controller->placements, &LoadState::changed, this, &SpotPreviewPanel::scheduleRedraw);
        connect(&m_controller->spots, &LoadState::busyChanged, this, &SpotPreviewPanel::scheduleRedraw);
        connect(&m_controller->placements, &LoadState::busyChanged, this, &SpotPreviewPanel::scheduleRedraw);
    }
    redraw();
}

void SpotPreviewPanel::setInputs(std::optional<int> bay, std::optional<int> row, std::optional<int> tier,
                                 std::optional<Placement> currentPlacement)
{
    m_bay = bay;
    m_row = row;
    m_tier = tier;
    m_current = std::move(currentPlacement);
    redraw();
}

void SpotPreviewPanel::scheduleRedraw()
{
    // Further requests join the one already waiting.
    if (m_redrawPending)
        return;
    m_redrawPending = true;
    // A burst of live changes ends in one redraw.
    QTimer::singleShot(0, this, [this] {
        // Cleared before drawing, so a change arriving during redraw() can schedule another pass.
        m_redrawPending = false;
        redraw();
    });
}

std::optional<int> SpotPreviewPanel::shownBay() const
{
    // The grid keeps its last bay while the placeholder is shown, so the current page decides
    // whether that bay counts as shown.
    if (m_stack->currentWidget() != m_bayView)
        return std::nullopt;
    return m_grid->bayNumber();
}

QString SpotPreviewPanel::placeholderTitle() const
{
    return m_stack->currentWidget() == m_placeholder ? m_placeholderTitle->text() : QString();
}

QString SpotPreviewPanel::countText() const
{
    return m_count->text();
}

QStringList SpotPreviewPanel::legend() const
{
    return m_legendNames;
}

// A complete pick decides the bay first; without one, or when its bay is not found, the current
// placement's bay is shown. With neither, the placeholder appears.
void SpotPreviewPanel::redraw()
{
    // Without the controller the panel keeps what it last showed.
    if (!m_controller)
        return;
    const YardMapController &map = *m_controller;
    const bool loading = map.loadingSpots() || map.loadingPlacements();
    const Spot *spot = nullptr;
    bool withPick = false;
    if (m_bay && m_row && m_tier) {
        spot = map.bayByNumber(*m_bay);
        // Remembers that the shown bay is the picked one. If the bay comes from the current
        // placement instead, the picked row and tier are withheld, as they would mark a cell in
        // the wrong bay.
        withPick = spot;
    }
    if (!spot && m_current && m_current->bayNumber)
        spot = map.bayByNumber(*m_current->bayNumber);
    if (!spot) {
        // Loading matters only here: a bay that is already known stays on show while data is
        // fetched again.
        m_placeholderTitle->setText(loading ? QStringLiteral("Loading yard layout…") : QStringLiteral("No bay selected"));
        m_placeholderText->setText(loading ? QStringLiteral("Bays and current placements are being fetched.")
                                           : QStringLiteral("Pick a bay, row and tier in the form and that bay’s live "
                                                            "occupancy appears here."));
        m_stack->setCurrentWidget(m_placeholder);
        return;
    }
    const QColor color = bayColor(*spot);
    m_bayChip->setColor(color);
    m_bayChip->setText(QStringLiteral("Bay %1").arg(spot->bayNumber));
    m_typeTag->setColor(color);
    m_typeTag->setText(spot->type);
    m_line->setText(QStringLiteral("%1 rows · tier limit %2 empty / %3 loaded · live preview")
                        .arg(spot->numberOfRows)
                        .arg(spot->tierLimitEmpty)
                        .arg(spot->tierLimitLoaded));
    m_grid->setInputs(*spot, withPick ? m_row : std::nullopt, withPick ? m_tier : std::nullopt,
                      m_current ? std::optional<QString>(m_current->id) : std::nullopt);
    // Has to come after setInputs(), which reloads the occupants and counts them.
    m_count->setText(QStringLiteral("%1 containers").arg(m_grid->containerCount()));

    QStringList names{QStringLiteral("Loaded"), QStringLiteral("Empty")};
    if (m_current)
        names << QStringLiteral("Standing here now");
    names << QStringLiteral("Your pick") << QStringLiteral("Free");
    // The entries depend only on whether there is a current placement, so they are rebuilt when
    // that changes and not at each live update. The list starts out empty, which makes the first
    // pass build them.
    if (names != m_legendNames) {
        m_legendNames = names;
        QLayout *flow = m_legend->layout();
        while (QLayoutItem *item = flow->takeAt(0)) {
            // The widget can be deleted at once, since a legend entry has no handler that leads
            // back here. The layout item is a separate object and needs its own delete.
            delete item->widget();
            delete item;
        }
        flow->addWidget(legendEntry(QStringLiteral("Loaded"), theme::yardLoaded, theme::yardLoaded, m_legend));
        flow->addWidget(legendEntry(QStringLiteral("Empty"), theme::yardEmpty, theme::yardEmpty, m_legend));
        if (m_current)
            flow->addWidget(legendEntry(QStringLiteral("Standing here now"), theme::placeStandingHere,
                                          theme::placeStandingHere, m_legend));
        flow->addWidget(legendEntry(QStringLiteral("Your pick"), theme::placePick, theme::placePick, m_legend));
        flow->addWidget(legendEntry(QStringLiteral("Free"), QColor(Qt::transparent), theme::placeFreeLine, m_legend));
    }
    // Switches the page after its contents are set, so the bay view does not appear with old
    // values.
    m_stack->setCurrentWidget(m_bayView);
}

void SpotPreviewPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel line is centred on the path, and the half-pixel inset below keeps it inside
    // the widget.
    p.setPen(QPen(theme::divider, 1));
    p.setBrush(theme::white);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

} // namespace yard
