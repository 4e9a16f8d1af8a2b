#pragma once

#include "model/called_not_assigned.h"

#include <QStyledItemDelegate>
#include <QWidget>

#include <vector>

class QLabel;
class QListView;
class QStackedWidget;

namespace yard {

class DashboardController;
class LoadCardModel;

// Paints one called equipment: truck, number, size and line chips, the call
// date, the status dot and the "NO INSTRUCTION" badge.
class CalledNotAssignedDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    bool compact = false;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The "Pending Instructions" panel: the controller's called equipment as
// rows of a LoadCardModel.
class CalledNotAssignedWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CalledNotAssignedWidget(QWidget *parent = nullptr);
    QListView *list() const { return m_list; }

Q_SIGNALS:
    void refreshFailed(const QString &text);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();

    DashboardController &m_controller;
    QLabel *m_count;
    QLabel *m_failure;
    QStackedWidget *m_body;
    QListView *m_list;
    LoadCardModel *m_model;
    CalledNotAssignedDelegate *m_delegate;
};

} // namespace yard
