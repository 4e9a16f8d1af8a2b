#pragma once

#include "model/dashboard/schedule_list_dashboard.h"
#include "widgets/dashboard/dashboard_rules.h"

#include <QAbstractTableModel>
#include <QPropertyNotifier>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace yard {

class DashboardController;

// The day's schedule as table rows: seven columns, or five when compact.
class ScheduleTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setItems(std::vector<ScheduleListDashboard::Datum> items);
    void setCompact(bool compact);
    bool compact() const { return m_compact; }
    const ScheduleListDashboard::Datum &item(int row) const { return m_items.at(std::size_t(row)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<ScheduleListDashboard::Datum> m_items;
    bool m_compact = false;
};

// Paints the schedule's cells (chips, marks, dates, buttons) and tells
// which button of the last column a click hit.
class ScheduleDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The buttons of a row's last column, in order, with their rectangles.
    static std::vector<std::pair<dashboard_rules::RowAction, QRect>>
    buttons(const ScheduleListDashboard::Datum &item, const QRect &cell, bool compact);
};

// The "Today's Schedule" card: header with Report and Refresh, then the
// spinner, the table or the empty state, and the failure of the last load.
class ScheduleEquipmentWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScheduleEquipmentWidget(QWidget *parent = nullptr);

    QTableView *table() const { return m_table; }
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
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void redraw();
    void refresh();
    void fitTable();
    void fitFullColumns();
    const QList<int> &rowNeeds();

    DashboardController &m_controller;
    QLabel *m_title;
    QPushButton *m_report;
    QPushButton *m_refresh;
    QLabel *m_failure;
    QStackedWidget *m_body;
    QTableView *m_table;
    ScheduleTableModel *m_model;
    QLabel *m_emptyText;
    QPropertyNotifier m_dateNotifier;
    // What the model's rows need of each column, measured once per content.
    std::optional<QList<int>> m_rowNeeds;
};

} // namespace yard
