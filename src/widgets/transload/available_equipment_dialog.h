#pragma once

#include "model/transload/equipement_model.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "platform/container_assignment_hub.h"

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QStackedWidget;
class QTableView;

namespace yard {

class AnimatedButton;
class BasicSearchField;
class ContainerAssignmentHub;
class OverlayDialog;

// The ten cells of each row of the available-equipment grid, as shown.
QList<QStringList> gridRowsAvailableEquipement(const std::vector<EquipmenetDatum> &rows);

// The rows of the available-equipment grid: one line of ten text cells per
// piece of equipment. Replaced as a whole on every reload.
class AvailableEquipmentModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QStringList &headers();
    static const QList<int> &columnFlexes();
    static constexpr int kYardColumn = 6;

    using QAbstractTableModel::QAbstractTableModel;
    void setRows(const std::vector<EquipmenetDatum> &rows);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<QStringList> m_cells;
};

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
    QTableView *grid() const { return m_grid; }
    // The live channel of this opening; gone once the dialog closed.
    ContainerAssignmentHub *hub() const { return m_hub; }
    void setHub(ContainerAssignmentHub *hub) { m_hub = hub; }

    // Lets the live channel use plain http/ws to a loopback address (tests
    // and the screenshot tool only); otherwise https/wss only.
    static bool allowPlainLoopbackHub;
    // When set, the hub's base address instead of the API's (tests).
    static QUrl hubBaseUrlForTests;
    AvailableEquipmentModel *model() const { return m_model; }

    // A change of assignments reported live: drops the selection, reloads,
    // and warns when rows were selected. Changes that arrive while a reload
    // runs are taken in by one more reload after it.
    QCoro::Task<void> onAssignmentsChanged(QList<std::optional<QString>> serverArgs);
    // The Save action: false when nothing is selected or the save failed.
    QCoro::Task<bool> save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuildGrid();
    void applyColumnWidths();
    void showListArea();
    void selectionChanged();

    QPointer<OverlayDialog> m_handle;
    QPointer<ContainerAssignmentHub> m_hub;
    bool m_refreshing = false;
    bool m_hadSelection = false;
    std::optional<QList<std::optional<QString>>> m_nextArgs;
    QList<int> m_selected;
    int m_gridVersion = 0;
    AvailableEquipmentModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QStackedWidget *m_listArea = nullptr;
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
