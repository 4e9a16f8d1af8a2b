#pragma once

#include "model/transload/equipement_model.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "widgets/lists/table_view.h"

#include <functional>
#include <optional>

class QLabel;

namespace yard {

class AnimatedButton;
class BasicSearchField;
class ListPanel;
class LoadState;
class TableModel;
class TableView;
class OverlayDialog;

// The ten cells of each row of the available-equipment grid, as shown.
QList<QStringList> gridRowsAvailableEquipement(const std::vector<EquipmenetDatum> &rows);

// Cell `column` of the row of `row` at `position` (counted from 1).
QString availableEquipmentCell(const EquipmenetDatum &row, int position, int column);

// The available-equipment grid over a load of equipment: ten columns, the
// container's number the one never cut; the rows are `rows()` as the load
// holds them.
TableModel *availableEquipmentModel(const LoadState *load, std::function<const std::vector<EquipmenetDatum> &()> rows,
                                    QObject *parent = nullptr);
// How the grid looks: rows 48 px high, every second one shaded, selected
// rows green, the header grey-blue.
TableStyle availableEquipmentStyle();

// The "All available equipment" dialog: the equipment the transload
// controller loaded for the selected booking or storage instruction, in a
// multi-select grid that keeps the order of the operator's clicks, searched
// by equipment number. Save assigns the selected rows. A live update from
// the hub clears the selection and reloads the list.
class AvailableEquipmentDialog : public QWidget
{
    Q_OBJECT
public:
    explicit AvailableEquipmentDialog(QWidget *parent = nullptr);
    ~AvailableEquipmentDialog() override;

    void setHandle(QPointer<OverlayDialog> handle) { m_handle = std::move(handle); }
    // The selected row positions, in the order they were selected.
    const QList<int> &selectedRows() const { return m_selected; }
    // Bumped each time the grid is replaced.
    int gridVersion() const { return m_gridVersion; }
    // Whether a reload after a live change is running.
    bool isRefreshing() const { return m_refreshing; }
    TableView *grid() const { return m_grid; }

    TableModel *model() const { return m_model; }

    // A change of assignments reported live: drops the selection, reloads,
    // and warns when rows were selected. Changes that arrive while a reload
    // runs are taken in by one more reload after it.
    QCoro::Task<void> onAssignmentsChanged(QList<std::optional<QString>> serverArgs);
    // The Save action: false when nothing is selected or the save failed.
    QCoro::Task<bool> save();

private:
    void rebuildGrid();
    void selectionChanged();

    QPointer<OverlayDialog> m_handle;
    bool m_refreshing = false;
    bool m_hadSelection = false;
    std::optional<QList<std::optional<QString>>> m_nextArgs;
    QList<int> m_selected;
    int m_gridVersion = 0;
    TableModel *m_model = nullptr;
    TableView *m_grid = nullptr;
    ListPanel *m_listArea = nullptr;
    BasicSearchField *m_search = nullptr;
    AnimatedButton *m_saveButton = nullptr;
    QPropertyNotifier m_emptyNotifier;
};

// Opens the dialog over the current screen; the caller has started the load
// of the list. The dialog keeps a live channel to the yard while it is open
// and disposes it when it closes.
QPointer<OverlayDialog> showAllAvailableEquipement();

// What every "Add Container" does: empties the search, starts loading the
// available equipment (not awaited) and opens the dialog at once, which shows
// the rows as they arrive.
QPointer<OverlayDialog> openAvailableEquipment();

} // namespace yard
