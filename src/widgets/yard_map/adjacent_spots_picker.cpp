/*
 * Lets the user tick neighbouring bays that an oversized container also covers, and passes the
 * resulting list to the owner. The candidates are derived from the map's bays and the primary bay
 * and row, then drawn as tiles by refresh(). A tap runs through toggle(), which changes the
 * selection, redraws and reports. Changes that come from the owner enter through setPrimary(),
 * which reports back after a short delay, or setSelected(), which stays silent. Both prune the
 * selection against the candidates of the latest refresh(), so that list must be current first.
 */
#include "widgets/yard_map/adjacent_spots_picker.h"

#include "controller/yard_map/yard_map_controller.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

namespace {

// The hint and the limit warning spell out this number in their texts, so they have to change with
// it.
constexpr int kAdjMaxChosen = 2;

QString adjTileStyle(bool chosen)
{
    // The three colours go in through one multi-argument arg() call, in the order border,
    // background, text.
    return QStringLiteral("QPushButton { text-align: left; padding: 8px 12px; border-radius: 8px;"
                          " border: 1px solid %1; background: %2; color: %3; }")
        .arg((chosen ? theme::placeOversized : theme::cardBorder).name(),
             (chosen ? theme::placeOversizedTint : theme::white).name(),
             (chosen ? theme::placeOversized : theme::textNearBlack).name());
}

} // namespace

AdjacentSpotsPicker::AdjacentSpotsPicker(YardMapController *controller, std::optional<int> primaryBay,
                                         std::optional<int> primaryRow, Changed onChanged, QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_bay(primaryBay)
    , m_row(primaryRow)
    , m_onChanged(std::move(onChanged))
{
    // Construction draws the tiles but reports nothing, so the owner hears from the picker only
    // after a tap or a new primary.
    setObjectName(QStringLiteral("adjacentSpotsPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_hint = theme::textLabel(QString(), theme::TextStyle::small, theme::textSecondary, QStringLiteral("adjacentHint"), this);
    // font() returns a copy, so the changed font has to be set back on the label.
    QFont italic = m_hint->font();
    italic.setItalic(true);
    m_hint->setFont(italic);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    m_tiles = new QWidget(this);
    (new FlowLayout(m_tiles, 8, 8))->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_tiles);
    refresh();
}

QString AdjacentSpotsPicker::hint() const
{
    return m_hint->text();
}

void AdjacentSpotsPicker::setPrimary(std::optional<int> bay, std::optional<int> row)
{
    // Stops a repeated call with the same values from causing another report, which matters when
    // the owner calls this during its own redraw.
    if (bay == m_bay && row == m_row)
        return;
    m_bay = bay;
    m_row = row;
    // This first pass computes the candidates for the new primary, which the pruning needs. The
    // second one draws the tiles again with the pruned ticks.
    refresh();
    m_selected = prunedAdjacent(m_selected, m_candidates);
    // Reports even when no tick was dropped, since the reported entries carry the row and that may
    // have changed. With this object as the timer's context, the call is dropped if the picker is
    // destroyed first.
    refresh();
    // After the owner's redraw, as a new choice of its own.
    QTimer::singleShot(0, this, &AdjacentSpotsPicker::report);
}

void AdjacentSpotsPicker::setSelected(const QList<int> &bays)
{
    // Checked against the candidates of the primary known now, so a new primary has to be set
    // before its ticks.
    const QList<int> kept = prunedAdjacent(bays, m_candidates);
    // Comparing after the pruning spares a rebuild of the tiles when the owner hands back what is
    // already shown.
    if (kept == m_selected)
        return;
    m_selected = kept;
    refresh();
}

void AdjacentSpotsPicker::refresh()
{
    m_candidates = m_controller ? adjacentCandidates(m_controller->spots.value(), m_bay, m_row)
                                : QList<AdjacentCandidate>();
    QLayout *flow = m_tiles->layout();
    while (QLayoutItem *item = flow->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // A tap reaches this point from inside the tile's own clicked signal, so deleting the
            // tile at once would destroy the sender while it is still emitting. Hiding it keeps
            // the old tile out of sight until the event loop deletes it.
            w->hide();
            w->deleteLater();
        }
        // takeAt() hands over the layout item, and deleting it does not delete the widget.
        delete item;
    }
    if (!m_bay || !m_row) {
        m_hint->setText(QStringLiteral("Select a bay, row and tier above first."));
        m_tiles->hide();
        return;
    }
    if (m_candidates.isEmpty()) {
        m_hint->setText(QStringLiteral("No adjacent bays are available on row %1.").arg(*m_row));
        m_tiles->hide();
        return;
    }
    m_hint->setText(QStringLiteral("Tap up to 2 adjacent bays this container also covers (row %1). "
                                   "Pick from either side or both:")
                        .arg(*m_row));
    m_tiles->show();
    bool primaryPlaced = false;
    const auto addPrimary = [&] {
        auto *tile = new QLabel(QStringLiteral("◎  Bay %1  ·  Row %2  (this container)").arg(*m_bay).arg(*m_row), m_tiles);
        tile->setObjectName(QStringLiteral("adjacentPrimaryTile"));
        tile->setFont(theme::font(theme::TextStyle::smallStrong));
        tile->setStyleSheet(QStringLiteral("QLabel { padding: 8px 12px; border-radius: 8px; background: %1; color: %2; }")
                                .arg(theme::placeOversizedTint.name(), theme::placeOversized.name()));
        flow->addWidget(tile);
        primaryPlaced = true;
    };
    for (const AdjacentCandidate &candidate : m_candidates) {
        // Puts the container's own tile between its left and right neighbours, which relies on
        // candidates in ascending bay order. With primary 5 and candidates 3, 4, 6 it goes in just
        // before 6.
        if (!primaryPlaced && candidate.spot.bayNumber > *m_bay)
            addPrimary();
        const int number = candidate.spot.bayNumber;
        const bool chosen = m_selected.contains(number);
        auto *tile = new QPushButton(QStringLiteral("%1  Bay %2  ·  Row %3   %4 %5")
                                         .arg(chosen ? QStringLiteral("☑") : QStringLiteral("☐"))
                                         .arg(number)
                                         .arg(*m_row)
                                         .arg(candidate.left ? QStringLiteral("←") : QStringLiteral("→"),
                                              candidate.left ? QStringLiteral("left") : QStringLiteral("right")),
                                     m_tiles);
        tile->setObjectName(QStringLiteral("adjacentTile%1").arg(number));
        tile->setFont(theme::font(theme::TextStyle::smallStrong));
        tile->setCursor(Qt::PointingHandCursor);
        tile->setStyleSheet(adjTileStyle(chosen));
        connect(tile, &QPushButton::clicked, this, [this, number] { toggle(number); });
        flow->addWidget(tile);
    }
    // Reached when no candidate has a higher number, so the primary's tile comes last.
    if (!primaryPlaced)
        addPrimary();
}

void AdjacentSpotsPicker::toggle(int bay)
{
    // A bay outside the present candidates is ignored, whoever calls this.
    const bool offered = std::any_of(m_candidates.cbegin(), m_candidates.cend(),
                                     [bay](const AdjacentCandidate &c) { return c.spot.bayNumber == bay; });
    if (!offered)
        return;
    if (m_selected.contains(bay)) {
        m_selected.removeAll(bay);
    } else {
        // Unticking is handled before this test, so it still works at the limit. With 4 and 6
        // ticked, a tap on 7 only warns; a tap on 4 leaves 6, and a tap on 7 then gives 6, 7.
        if (m_selected.size() >= kAdjMaxChosen) {
            showBottomWarning(QStringLiteral("Limit reached"),
                              QStringLiteral("An oversized container can cover at most 2 extra bays. Deselect one "
                                             "first."));
            return;
        }
        m_selected.append(bay);
    }
    refresh();
    report();
}

void AdjacentSpotsPicker::report()
{
    if (m_onChanged)
        m_onChanged(adjacentChoice(m_selected, m_row));
}

} // namespace yard
