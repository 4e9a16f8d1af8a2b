#pragma once

#include "model/dashboard/schedule_list_dashboard.h"
#include "widgets/dashboard/dashboard_rules.h"

#include "widgets/lists/table_model.h"

#include <QPropertyNotifier>
#include <QWidget>

#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace yard {

class DashboardController;
class ListPanel;
class TableView;

// The day's schedule as table rows: seven columns, or five when compact.
// It reads the controller's day as it is painted.
class ScheduleTableModel : public TableModel
{
    Q_OBJECT
public:
    explicit ScheduleTableModel(DashboardController &controller, QObject *parent = nullptr);

    void setCompact(bool compact);
    bool compact() const { return m_compact; }
    const ScheduleListDashboard::Datum &item(int row) const;

private:
    DashboardController &m_controller;
    bool m_compact = false;
};

// The buttons of a row's last column, in order, with their rectangles.
std::vector<std::pair<dashboard_rules::RowAction, QRect>>
scheduleButtons(const ScheduleListDashboard::Datum &item, const QRect &cell, bool compact);

// The "Today's Schedule" card: header with Report and Refresh, then the
// spinner, the table or the empty state, and the failure of the last load.
class ScheduleEquipmentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleEquipmentWidget(QWidget *parent = nullptr);

    TableView *table() const { return m_table; }
    ScheduleTableModel *model() const { return m_model; }
    // Runs the row's action for a click at `pos` of the table's viewport.
    void tapRow(int row, const QPoint &pos);

Q_SIGNALS:
    void actionRequested(yard::dashboard_rules::RowAction action, int row);
    void reportRequested();
    // A refresh that failed: its text.
    void refreshFailed(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    void refresh();
    void fitTable();

    DashboardController &m_controller;
    QLabel *m_title;
    QPushButton *m_report;
    QPushButton *m_refresh;
    QLabel *m_failure;
    ListPanel *m_panel;
    TableView *m_table;
    ScheduleTableModel *m_model;
    QLabel *m_emptyText;
    QPropertyNotifier m_dateNotifier;
};

} // namespace yard
