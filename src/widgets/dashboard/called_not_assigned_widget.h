#pragma once

#include "model/dashboard/called_not_assigned.h"

#include "widgets/lists/card_grid_view.h"

#include <QWidget>

#include <vector>

class QLabel;

namespace yard {

class DashboardController;
class ListPanel;
class LoadCardModel;

// Paints one called equipment: truck, number, size and line chips, the call
// date, the status dot and the "NO INSTRUCTION" badge.
class CalledNotAssignedDelegate : public CardDelegate
{
    Q_OBJECT
public:
    using CardDelegate::CardDelegate;
    bool compact = false;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The "Pending Instructions" panel: the controller's called equipment as
// rows of a LoadCardModel in a one-column ListPanel, with its own loading,
// "All Clear!" and failed pages.
class CalledNotAssignedWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CalledNotAssignedWidget(QWidget *parent = nullptr);
    ListPanel *panel() const { return m_panel; }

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
    ListPanel *m_panel;
    LoadCardModel *m_model;
    CalledNotAssignedDelegate *m_delegate;
};

} // namespace yard
