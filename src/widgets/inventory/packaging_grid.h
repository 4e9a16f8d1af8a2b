#pragma once

#include "model/inventory_alerts.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <vector>

class QListView;
class QStackedWidget;

namespace yard {

class DashboardController;

// The packaging alerts as cards; `placeholders` rows stand in while the
// first reply is awaited.
class PackagingAlertModel : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    void setAlerts(std::vector<inventory_alerts::Datum> alerts);
    void setPlaceholders(int count);
    bool isPlaceholder() const { return m_placeholders > 0; }
    const inventory_alerts::Datum &alert(int row) const { return m_alerts.at(std::size_t(row)); }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    std::vector<inventory_alerts::Datum> m_alerts;
    int m_placeholders = 0;
};

// Paints one alert card: box symbol and product, remaining quantity, owner
// and dimensions, picture area, the level bar (limited to 0..100) and the
// alert line, in the severity colour.
class PackagingCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    int cardWidth = 300;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The Inventory section's grid: placeholders, cards or the no-data view.
class PackagingGrid : public QWidget
{
    Q_OBJECT
public:
    explicit PackagingGrid(QWidget *parent = nullptr);
    QListView *view() const { return m_view; }
    PackagingAlertModel *model() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void layoutCards();

    DashboardController &m_controller;
    QStackedWidget *m_body;
    QListView *m_view;
    PackagingAlertModel *m_model;
    PackagingCardDelegate *m_delegate;
};

// The details of one alert: the level as received, not limited.
QWidget *buildPackagingDetails(const inventory_alerts::Datum &alert, std::function<void()> onClose);
void showPackagingDetails(const inventory_alerts::Datum &alert, int windowWidth);

} // namespace yard
