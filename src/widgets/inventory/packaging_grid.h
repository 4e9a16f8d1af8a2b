#pragma once

#include "controller/load.h"
#include "model/inventory/inventory_alerts.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/load_card_model.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <vector>

class QVariantAnimation;

namespace yard {

class DashboardController;
class ListPanel;
class RefreshableList;

// The packaging alerts as cards; `placeholders` rows stand in while the
// first reply is awaited.
class PackagingAlertModel : public LoadCardModel
{
    Q_OBJECT
public:
    PackagingAlertModel(const Load<PackagingInventoryAlerts, DashboardController> *alerts, int placeholders, QObject *parent = nullptr);
    bool isPlaceholder() const { return showsPlaceholders(); }
    const inventory_alerts::Datum &alert(int row) const { return m_alerts->value().data.at(std::size_t(row)); }

private:
    const Load<PackagingInventoryAlerts, DashboardController> *m_alerts;
};

// The alerts' pictures, each address fetched once while the grid lives
// (without the API's credentials, http/https only, size-capped).
class AlertPictures : public QObject
{
    Q_OBJECT
public:
    enum class State { Loading, Loaded, Failed };

    using QObject::QObject;
    // The picture of `url` once it has arrived, else a null image; the first
    // ask starts the fetch.
    QImage picture(const QString &url);
    State state(const QString &url) const;

Q_SIGNALS:
    void arrived(const QString &url);

private:
    QCoro::Task<void> fetch(QString url);

    QSet<QString> m_requested;
    QSet<QString> m_failed;
    QHash<QString, QImage> m_pictures;
};

// Paints one alert card: box symbol and product, remaining quantity, owner
// and dimensions, picture area, the level bar (limited to 0..100) and the
// alert line, in the severity colour. The bar's fill is drawn at
// `levelProgress` (0..1) of the level, as it grows.
class PackagingCardDelegate : public CardDelegate
{
    Q_OBJECT
public:
    using CardDelegate::CardDelegate;
    AlertPictures *pictures = nullptr;
    qreal levelProgress = 1.0;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // "picture" over the picture area of an alert that has one, else "card".
    QString partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const override;

    // Where the picture area of a card lies.
    static QRectF pictureArea(const QRectF &card);
};

// The Inventory section's grid: a ListPanel of placeholders, cards in a
// list that is pulled down to refresh, the no-data view, or the failure of
// the last load (told in the error popup as it happens while the grid is
// shown). A tap on a card opens its details; on its picture, the picture in
// the zoomable viewer.
class PackagingGrid : public QWidget
{
    Q_OBJECT
public:
    explicit PackagingGrid(QWidget *parent = nullptr);
    ListPanel *panel() const { return m_panel; }
    RefreshableList *list() const { return m_list; }
    CardGridView *view() const { return m_view; }
    PackagingAlertModel *model() const { return m_model; }
    AlertPictures *pictures() const { return m_pictures; }
    // How far the level bars have grown (0..1) since the cards were built.
    qreal levelProgress() const;

private:
    void growLevels();
    void tapped(int row, const QString &part);
    QCoro::Task<void> _onRefresh();

    DashboardController &m_controller;
    ListPanel *m_panel;
    RefreshableList *m_list;
    CardGridView *m_view;
    PackagingAlertModel *m_model;
    PackagingCardDelegate *m_delegate;
    AlertPictures *m_pictures;
    QVariantAnimation *m_grow;
};

// The details of one alert: the level as received, not limited.
QWidget *buildPackagingDetails(const inventory_alerts::Datum &alert, std::function<void()> onClose);
void showPackagingDetails(const inventory_alerts::Datum &alert, int windowWidth);

} // namespace yard
