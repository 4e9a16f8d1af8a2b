#pragma once

#include "controller/yard_map/slot_choice.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace yard {

class YardMapController;

// The further bays an oversized container covers: up to two nearest bays
// on each side of the chosen bay that have its row, as tiles; at most two
// can be ticked. Every tick is reported as the list of {bay, row}, in the
// order ticked. A new bay or row keeps only the ticked bays that are still
// offered and reports them again, with the new row. The owner hands its
// list back (setSelected), so that a tick never outlives the owner's list.
class AdjacentSpotsPicker : public QWidget
{
    Q_OBJECT
public:
    using Changed = std::function<void(const QList<AdjacentBay> &)>;

    AdjacentSpotsPicker(YardMapController *controller, std::optional<int> primaryBay, std::optional<int> primaryRow,
                        Changed onChanged, QWidget *parent = nullptr);

    // The slot picker's bay and row; nothing happens when both are as they were.
    void setPrimary(std::optional<int> bay, std::optional<int> row);
    // Draws the tiles again from the map's bays.
    void refresh();
    // The ticks the owner holds: the bays of its list that are still
    // offered, in its order. Reports nothing (the list is the owner's).
    void setSelected(const QList<int> &bays);
    // A tap on a candidate's tile.
    void toggle(int bay);

    QList<int> selected() const { return m_selected; }
    QList<AdjacentCandidate> candidates() const { return m_candidates; }
    QString hint() const;

private:
    void report();

    QPointer<YardMapController> m_controller;
    std::optional<int> m_bay;
    std::optional<int> m_row;
    Changed m_onChanged;
    QList<int> m_selected;
    QList<AdjacentCandidate> m_candidates;
    QLabel *m_hint = nullptr;
    QWidget *m_tiles = nullptr;
};

} // namespace yard
