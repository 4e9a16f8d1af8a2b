#pragma once

#include "controller/yard_map/slot_rules.h"
#include "model/yard_map/placement_model.h"
#include "model/yard_map/spot_model.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedLayout;

namespace yard {

class YardMapController;
class YardPill;

// One bay of the yard map as a grid, painted: its rows side by side, its
// tiers from the highest down, each filled cell in the colour of its
// container's state (outlined in orange when filled through a further
// bay, amber for the container being placed), the picked cell in green.
// A filled cell shows the last four characters of its container when it is
// wide enough, and its container on hover.
class SpotGrid : public QWidget
{
    Q_OBJECT
public:
    explicit SpotGrid(YardMapController *controller, QWidget *parent = nullptr);

    void setInputs(const Spot &spot, std::optional<int> pickRow, std::optional<int> pickTier,
                   std::optional<QString> currentPlacementId);
    // Reads the bay's cells again from the map.
    void reload();

    int bayNumber() const { return m_spot.bayNumber; }
    // The containers whose main slot is in the bay.
    int containerCount() const { return m_count; }
    // The cell's size at the grid's width.
    QSize cellSize() const;
    // The tooltip of the cell of a row and tier; empty for a free cell.
    QString cellTip(int row, int tier) const;
    // Whether the cell shows its container's number.
    bool cellShowsNumber() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QSize cellSizeAt(int width) const;
    int tierLines() const;
    QRect cellRect(int row, int tier) const;
    const SlotOccupant *cellAt(int row, int tier) const;

    QPointer<YardMapController> m_controller;
    Spot m_spot;
    std::optional<int> m_pickRow;
    std::optional<int> m_pickTier;
    std::optional<QString> m_currentId;
    QList<SlotOccupant> m_occupants;
    QHash<quint64, qsizetype> m_cells; // row and tier → the occupant shown
    int m_count = 0;
};

// The preview beside the New Placement form: the picked bay with the
// pick, else the bay the container stands in now, else a placeholder
// ("No bay selected", or "Loading yard layout…" while the map loads). It
// follows the yard map by itself; the owner gives it the form's values.
class SpotPreviewPanel : public QWidget
{
    Q_OBJECT
public:
    explicit SpotPreviewPanel(YardMapController *controller, QWidget *parent = nullptr);

    void setInputs(std::optional<int> bay, std::optional<int> row, std::optional<int> tier,
                   std::optional<Placement> currentPlacement);

    // The bay shown; none with the placeholder.
    std::optional<int> shownBay() const;
    QString placeholderTitle() const;
    SpotGrid *grid() const { return m_grid; }
    QString countText() const;
    QStringList legend() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleRedraw();
    void redraw();

    QPointer<YardMapController> m_controller;
    std::optional<int> m_bay;
    std::optional<int> m_row;
    std::optional<int> m_tier;
    std::optional<Placement> m_current;
    bool m_redrawPending = false;

    QStackedLayout *m_stack = nullptr;
    QWidget *m_placeholder = nullptr;
    QLabel *m_placeholderTitle = nullptr;
    QLabel *m_placeholderText = nullptr;
    QWidget *m_bayView = nullptr;
    YardPill *m_bayChip = nullptr;
    YardPill *m_typeTag = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_line = nullptr;
    SpotGrid *m_grid = nullptr;
    QWidget *m_legend = nullptr;
    QStringList m_legendNames;
};

} // namespace yard
