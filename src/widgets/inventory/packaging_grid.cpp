/*
 * Shows the dashboard's packaging alerts as painted cards, with a details dialog for a tapped card
 * and a zoomable viewer for a tapped picture. The grid joins the controller's load, a model over
 * it, a list panel and a delegate that paints the rows and tells which part of a card was hit.
 * Pictures come from a cache that starts a fetch when a picture is first painted and signals when
 * it is settled, upon which the views repaint. The grid has one such cache and the details dialogs
 * share another. Changes of the load also restart the animation that drives the level bars.
 */
#include "widgets/inventory/packaging_grid.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/picture_loader.h"
#include "utils/launch.h"
#include "widgets/overlays/zoomable_image_viewer.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QDebug>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace yard {

using dashboard_rules::cardLevel;
using dashboard_rules::severityColor;

namespace {

// Must fit the fixed offsets in PackagingCardDelegate::paint: the alert message area starts 12 +
// 112 + 40 = 164 below the card's top and is 32 high, which ends at about 196. Moving a part of
// the card down means raising this too.
constexpr int kCardHeight = 196;
constexpr int kPlaceholderCards = 12;

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// The picture's address as text, or none when the alert has no picture.
std::optional<QString> pictureText(const inventory_alerts::Datum &alert)
{
    // No picture and an empty picture text are different cases: the first gives a card without a
    // picture area, the second a card with the grey symbol.
    if (!alert.picture)
        return std::nullopt;
    return json::displayText(*alert.picture);
}

// The shared picture cache of the details dialogs.
AlertPictures &detailsPictures()
{
    // Created on first use and kept until the program ends, so reopening a dialog finds its
    // picture already there. It is separate from the grid's own cache, so a picture seen on a card
    // is requested once more for the details.
    static AlertPictures pictures;
    return pictures;
}

// The picture area of a card or of the details: a rounded frame in the
// severity colour holding the picture once it has arrived, a light grey
// gradient while it loads, "Error" when it could not be fetched, and a grey
// picture symbol when the alert's picture text is empty.
void paintPictureArea(QPainter *painter, const QRectF &area, const QString &url, const QColor &severity,
                      AlertPictures *pictures)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(area, 6, 6);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::grey200);
    painter->drawPath(frame);
    // The symbol follows the area's height within limits: a card's 50 gives 22, while the details'
    // 250 would give 112 and is held at 48.
    const int glyphSize = int(std::clamp(area.height() * 0.45, 16.0, 48.0));
    if (url.isEmpty() || !pictures) {
        painter->setFont(theme::iconFont(glyphSize));
        painter->setPen(theme::grey500);
        painter->drawText(area, Qt::AlignCenter, QStringLiteral("image"));
    } else {
        // Asking for the picture is what starts its fetch, so this call is needed even while there
        // is nothing to draw. An address that was never asked for would stay in the Loading state.
        const QImage picture = pictures->picture(url);
        switch (pictures->state(url)) {
        case AlertPictures::State::Loaded: {
            painter->setClipPath(frame);
            // The picture fills the area and the overhang is cut off by the clip path. A 400 x 400
            // picture in a 100 x 50 area is scaled to 100 x 100 and centred, losing 25 at the top
            // and at the bottom.
            const QSizeF size = QSizeF(picture.size()).scaled(area.size(), Qt::KeepAspectRatioByExpanding);
            const QRectF target(area.center().x() - size.width() / 2, area.center().y() - size.height() / 2,
                                size.width(), size.height());
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(target, picture);
            // The clip has to end here, or it would cut away the outer half of the border drawn at
            // the end.
            painter->setClipping(false);
            break;
        }
        case AlertPictures::State::Loading: {
            QLinearGradient shimmer(area.topLeft(), area.bottomRight());
            shimmer.setColorAt(0, theme::grey200);
            shimmer.setColorAt(0.5, theme::shimmerBase.lighter(106));
            shimmer.setColorAt(1, theme::grey200);
            painter->setBrush(shimmer);
            painter->drawPath(frame);
            break;
        }
        case AlertPictures::State::Failed: {
            QColor light = theme::red600;
            light.setAlpha(150);
            painter->setPen(light);
            // The symbol gets the upper 62 percent and the word the rest: in a 50 high area that
            // is 31 and 19.
            const QRectF upper(area.left(), area.top(), area.width(), area.height() * 0.62);
            painter->setFont(theme::iconFont(int(std::max(14.0, glyphSize * 0.8))));
            painter->drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("error_outline"));
            painter->setFont(theme::font(theme::TextStyle::captionStrong));
            painter->drawText(QRectF(area.left(), upper.bottom(), area.width(), area.bottom() - upper.bottom()),
                              Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Error"));
            break;
        }
        }
    }
    // The border comes last in all states, so that neither the picture nor the gradient covers it.
    // The brush is cleared first, as drawPath would otherwise fill the frame again.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(severity, 1));
    painter->drawPath(frame);
    painter->restore();
}

void openInventoryImage(const QString &url)
{
    ZoomableImageWithCaptionsProvider provider;
    provider.imageUrls = {url};
    provider.captions = {QStringLiteral("Inventory Image")};
    openZoomableImageViewer(std::move(provider));
}

// The details' picture area, 250 high; a tap on a picture opens the viewer.
class DetailsPicture : public QWidget
{
public:
    DetailsPicture(QString url, QColor severity)
        : m_url(std::move(url))
        , m_severity(std::move(severity))
    {
        setObjectName(QStringLiteral("packagingDetailsPicture"));
        setFixedHeight(250);
        // The hand cursor appears under the same condition as the tap in mouseReleaseEvent, so it
        // does not promise a viewer for an empty address.
        if (!m_url.isEmpty())
            setCursor(Qt::PointingHandCursor);
        // The cache is shared, so arrivals for other dialogs' pictures come through here too and
        // are passed over. With this widget as the context, the connection ends when the dialog
        // goes.
        connect(&detailsPictures(), &AlertPictures::arrived, this, [this](const QString &url) {
            if (url == m_url)
                update();
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintPictureArea(&painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_url, m_severity,
                         &detailsPictures());
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // The position test lets the user cancel by dragging off the picture.
        if (event->button() == Qt::LeftButton && !m_url.isEmpty() && rect().contains(event->position().toPoint()))
            openInventoryImage(m_url);
    }

private:
    QString m_url;
    QColor m_severity;
};

} // namespace


// ---- AlertPictures ----

QImage AlertPictures::picture(const QString &url)
{
    if (url.isEmpty())
        return {};
    if (!m_requested.contains(url)) {
        // Marked before the fetch starts, so repaints during the load do not start a second one. A
        // failed address stays marked as well, so this cache does not try it again.
        m_requested.insert(url);
        launch(fetch(url), QStringLiteral("inventory picture"));
    }
    // A null image until the picture has arrived; callers use state() to tell loading from
    // failure.
    return m_pictures.value(url);
}

// Worked out from the two result sets: what is in neither counts as loading, including an address
// not yet requested.
AlertPictures::State AlertPictures::state(const QString &url) const
{
    if (m_pictures.contains(url))
        return State::Loaded;
    return m_failed.contains(url) ? State::Failed : State::Loading;
}

// The address is taken by value because the coroutine goes on after picture() has returned, when a
// reference to the caller's string could be dangling.
QCoro::Task<void> AlertPictures::fetch(QString url)
{
    QPointer<AlertPictures> self(this);
    QImage picture;
    // An exception is only logged here. It leaves the picture null, which is what marks the
    // address as failed further down, so a failed fetch and an unreadable image end the same way.
    try {
        auto fetching = pictures::fetch(QUrl(url));
        picture = co_await std::move(fetching);
    } catch (const std::exception &e) {
        qDebug().noquote() << "Inventory picture not shown:" << e.what();
    }
    // The cache may be deleted with its grid while the fetch is under way; from here on its
    // members are touched only if it still exists.
    if (!self)
        co_return;
    // Tall pictures are reduced before they are kept, which limits the memory they hold and the
    // work of each repaint: 2000 x 1000 is stored as 1000 x 500, while a height of 500 or less is
    // kept as it is.
    if (picture.isNull())
        m_failed.insert(url);
    else
        m_pictures.insert(url, picture.height() > 500 ? picture.scaledToHeight(500, Qt::SmoothTransformation)
                                                      : picture);
    // Sent after a failure too, since the views must repaint to replace the loading gradient with
    // the error.
    Q_EMIT arrived(url);
}

// The callbacks keep the pointer to the load and read its records when called, so they see new
// data without a copy in the model. The load must therefore outlive the model.
PackagingAlertModel::PackagingAlertModel(const Load<PackagingInventoryAlerts, DashboardController> *alerts,
                                         int placeholders, QObject *parent)
    : LoadCardModel(alerts,
                    {[alerts] { return int(alerts->value().data.size()); },
                     {},
                     [alerts](int row) {
                         return alerts->value().data.at(std::size_t(row)).product.value_or(
                             QStringLiteral("Unknown Product"));
                     },
                     {}},
                    placeholders, Placeholders::WhileEmptyAndBusy, parent)
    , m_alerts(alerts)
{
}

// Used both for painting and for hit testing, so the two cannot drift apart. A card of 400 x 196
// at the origin has its inner area from (14, 12) to (386, 184), which puts the picture at (286,
// 70), 100 wide and 50 high.
QRectF PackagingCardDelegate::pictureArea(const QRectF &card)
{
    const QRectF inner = card.adjusted(14, 12, -14, -12);
    return {inner.right() - 100, inner.top() + 58, 100, 50};
}

// The names returned here are the ones PackagingGrid::tapped compares. A position outside the card
// gives an empty string; a placeholder, or an alert without a picture, answers "card" even where
// the picture area would be.
QString PackagingCardDelegate::partAt(const QRect &card, const QModelIndex &index, const QPoint &pos) const
{
    if (!card.contains(pos))
        return {};
    const auto *model = qobject_cast<const PackagingAlertModel *>(index.model());
    if (model && !model->isPlaceholder() && pictureText(model->alert(index.row()))
        && pictureArea(QRectF(card)).contains(QPointF(pos)))
        return QStringLiteral("picture");
    return QStringLiteral("card");
}

// Everything is placed by fixed offsets from the inner area: the header, a dividing line at 50,
// the info lines and picture from about 60, the level from 112 and the message below it. The cast
// is unchecked, so this delegate may only serve a view over a PackagingAlertModel.
void PackagingCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const PackagingAlertModel *>(index.model());
    const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(theme::slate200, 1));
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(card, 12, 12);
    const QRectF inner = card.adjusted(14, 12, -14, -12);
    // Placeholders stand for records that have not loaded, so this branch must return before
    // model->alert() is called. It restores the painter itself because it leaves early.
    if (model->isPlaceholder()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(theme::shimmerBase);
        painter->drawRoundedRect(QRectF(inner.left(), inner.top(), 40, 40), 8, 8);
        painter->drawRoundedRect(QRectF(inner.left() + 52, inner.top() + 4, inner.width() * 0.5, 12), 4, 4);
        painter->drawRoundedRect(QRectF(inner.left() + 52, inner.top() + 24, inner.width() * 0.3, 10), 4, 4);
        for (int i = 0; i < 2; ++i)
            painter->drawRoundedRect(QRectF(inner.left(), inner.top() + 64 + i * 22, inner.width() * 0.45, 10), 4, 4);
        painter->drawRoundedRect(QRectF(inner.left(), inner.bottom() - 40, inner.width(), 10), 4, 4);
        painter->restore();
        return;
    }
    const inventory_alerts::Datum &alert = model->alert(index.row());
    const QColor severity = severityColor(alert.remainingPercent);
    // Header.
    QColor tint = severity;
    tint.setAlpha(38);
    const QRectF icon(inner.left(), inner.top(), 40, 40);
    painter->setPen(Qt::NoPen);
    painter->setBrush(tint);
    painter->drawRoundedRect(icon, 8, 8);
    painter->setPen(severity);
    painter->setFont(theme::iconFont(24));
    painter->drawText(icon, Qt::AlignCenter, QStringLiteral("inventory_2"));
    const qreal textLeft = icon.right() + 12;
    const qreal textWidth = inner.right() - textLeft;
    painter->setFont(theme::font(theme::TextStyle::leadStrong));
    painter->setPen(theme::textNearBlack);
    painter->drawText(QRectF(textLeft, inner.top(), textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(alert.product.value_or(QStringLiteral("Unknown Product")),
                                                        Qt::ElideRight, int(textWidth)));
    painter->setFont(theme::font(theme::TextStyle::small));
    painter->setPen(theme::slate500);
    painter->drawText(QRectF(textLeft, inner.top() + 20, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      QString::number(alert.remainingQuantity.value_or(0)) + QStringLiteral(" remaining"));
    painter->setPen(theme::slate200);
    painter->drawLine(QPointF(inner.left(), inner.top() + 50), QPointF(inner.right(), inner.top() + 50));
    // Info and picture area.
    const std::optional<QString> picture = pictureText(alert);
    // With a picture, the info text stops 110 before the inner edge: 100 for the picture and 10 as
    // a gap. An empty picture text takes this room too, for its symbol.
    const qreal infoRight = picture ? inner.right() - 110 : inner.right();
    auto infoLine = [&](qreal y, const QString &glyph, const QString &text) {
        painter->setFont(theme::iconFont(14));
        painter->setPen(theme::grey500);
        painter->drawText(QRectF(inner.left(), y, 18, 18), Qt::AlignCenter, glyph);
        painter->setFont(theme::font(theme::TextStyle::small));
        painter->setPen(theme::grey700);
        const int w = int(infoRight - inner.left() - 24);
        painter->drawText(QRectF(inner.left() + 24, y, w, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, w));
    };
    infoLine(inner.top() + 60, QStringLiteral("business"), alert.owner.value_or(QStringLiteral("N/A")));
    infoLine(inner.top() + 82, QStringLiteral("straighten"), alert.dimensions.value_or(QStringLiteral("N/A")));
    // The area is worked out from option.rect rather than the half-pixel inset card, to match the
    // rectangle that partAt tests.
    if (picture)
        paintPictureArea(painter, pictureArea(QRectF(option.rect)), *picture, severity, pictures);
    // Level.
    const int level = cardLevel(alert.remainingPercent);
    const qreal levelTop = inner.top() + 112;
    painter->setFont(theme::font(theme::TextStyle::smallStrong));
    painter->setPen(theme::grey700);
    painter->drawText(QRectF(inner.left(), levelTop, inner.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Inventory Level:"));
    painter->setPen(severity);
    painter->drawText(QRectF(inner.left(), levelTop, inner.width(), 18), Qt::AlignRight | Qt::AlignVCenter,
                      QString::number(level) + QLatin1Char('%'));
    const QRectF track(inner.left(), levelTop + 22, inner.width(), 10);
    painter->setPen(Qt::NoPen);
    painter->setBrush(theme::grey200);
    painter->drawRoundedRect(track, 5, 5);
    // An empty bar is left out altogether, at level 0 as well as on the first frame of the growth.
    if (level > 0 && levelProgress > 0) {
        // The width is the level's share of the track times the progress of the animation: on a
        // 300 wide track, level 40 at progress 0.5 gives 60, and 120 once fully grown. The printed
        // percentage does not take part in the animation.
        const QRectF fill(track.left(), track.top(), track.width() * level / 100.0 * levelProgress, track.height());
        QLinearGradient gradient(fill.topLeft(), fill.topRight());
        gradient.setColorAt(0, severity.lighter(130));
        gradient.setColorAt(0.5, severity);
        gradient.setColorAt(1, severity.lighter(130));
        painter->setBrush(gradient);
        painter->drawRoundedRect(fill, 5, 5);
    }
    if (hasText(alert.alertMessage)) {
        painter->setFont(theme::iconFont(14));
        painter->setPen(severity);
        painter->drawText(QRectF(inner.left(), levelTop + 40, 18, 18), Qt::AlignCenter, QStringLiteral("warning"));
        painter->setFont(theme::font(theme::TextStyle::small));
        painter->drawText(QRectF(inner.left() + 22, levelTop + 40, inner.width() - 22, 32),
                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, *alert.alertMessage);
    }
    painter->restore();
}

QSize PackagingCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The width is the one the view offers; only the height is fixed.
    return {option.rect.width(), kCardHeight};
}

// Builds from the data outwards: the model over the controller's load, the panel over the model,
// then the delegate for the panel's view. The delegate gets its picture cache before it is handed
// to the view, so that its first paint can already request pictures.
PackagingGrid::PackagingGrid(QWidget *parent)
    : QWidget(parent)
    , m_controller(DashboardController::to())
{
    setObjectName(QStringLiteral("packagingGrid"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_model = new PackagingAlertModel(&m_controller.packagingAlerts, kPlaceholderCards, this);
    m_panel = new ListPanel(&m_controller.packagingAlerts, m_model, ListPanel::Layout::Scrolling, this);
    m_list = m_panel->list();
    m_list->setObjectName(QStringLiteral("packagingCardList"));
    m_list->footer()->show();
    m_panel->setOnRefresh([this] { return _onRefresh(); });
    m_view = m_panel->view();
    m_view->setObjectName(QStringLiteral("packagingCards"));
    m_delegate = new PackagingCardDelegate(m_view);
    m_pictures = new AlertPictures(this);
    m_delegate->pictures = m_pictures;
    m_view->setCardDelegate(m_delegate);
    connect(m_panel, &ListPanel::tapped, this, [this](int row, const QString &part) { tapped(row, part); });
    // The signal names an address, not a row, and several cards may share one picture, so the
    // whole viewport is repainted. qOverload picks the update() without arguments.
    connect(m_pictures, &AlertPictures::arrived, m_view->viewport(), qOverload<>(&QWidget::update));
    // Runs from 0 to 1 as a factor for all bars at once; growLevels sets its duration just before
    // each start.
    m_grow = new QVariantAnimation(this);
    m_grow->setStartValue(0.0);
    m_grow->setEndValue(1.0);
    m_grow->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_delegate->levelProgress = value.toReal();
        m_view->viewport()->update();
    });
    // No alerts: the no-data view in place of the list. A failed load is
    // no "no data": the panel shows the failure, and a pull tries again.
    auto *noData = new QWidget;
    noData->setObjectName(QStringLiteral("packagingNoData"));
    auto *noDataLayout = new QVBoxLayout(noData);
    noDataLayout->addWidget(noDataAnimation(), 0, Qt::AlignCenter);
    m_panel->setStateView(QStringLiteral("empty"), noData, ListPanel::Place::Page);
    layout->addWidget(m_panel);
    // A load that fails while the grid is shown (a search, a pull, a new
    // yard) is told in the error popup, unless the operator was told where
    // it failed.
    connect(&m_controller.packagingAlerts, &LoadState::failed, this, [this](const QString &text) {
        if (!m_controller.failureTold(m_controller.packagingAlerts))
            showErrorSnackBar(text);
    });
    // Both signals restart the bars, so a refresh that keeps the same records makes them grow
    // again as well.
    connect(&m_controller.packagingAlerts, &LoadState::changed, this, &PackagingGrid::growLevels);
    connect(&m_controller.packagingAlerts, &LoadState::busyChanged, this, &PackagingGrid::growLevels);
    // The load may already hold records when the grid is created, in which case no signal would
    // come for them.
    growLevels();
}

qreal PackagingGrid::levelProgress() const
{
    return m_delegate->levelProgress;
}

void PackagingGrid::growLevels()
{
    if (m_controller.packagingAlerts.value().data.empty())
        return;
    // Each time the cards are built, their level bars grow from empty.
    m_grow->stop();
    // A duration of 0 or less turns the animation off and the bars are full at once. The timing is
    // read on each call, so a changed setting counts from the next growth.
    if (Timings::current().packagingLevelGrowMs > 0) {
        m_delegate->levelProgress = 0;
        m_grow->setDuration(Timings::current().packagingLevelGrowMs);
        m_grow->start();
    } else {
        m_delegate->levelProgress = 1;
    }
}

void PackagingGrid::tapped(int row, const QString &part)
{
    // Placeholder rows have no alert behind them, and a row beyond the current records must not
    // reach alert().
    if (m_model->isPlaceholder() || row < 0 || row >= m_model->rowCount())
        return;
    const inventory_alerts::Datum &alert = m_model->alert(row);
    if (part == QLatin1String("picture")) {
        // An empty picture text shows the symbol; a tap on it does nothing.
        const QString url = pictureText(alert).value_or(QString());
        if (!url.isEmpty())
            openInventoryImage(url);
        // Returns for an empty picture text too, so a tap on the symbol does not fall through to
        // the details.
        return;
    }
    // The alert is a reference into the load's records. That is enough, because the dialog copies
    // the texts it shows before this call returns.
    showPackagingDetails(alert, window()->width());
}

QCoro::Task<void> PackagingGrid::_onRefresh()
{
    // Awaited to its end, so the pull that called this lasts as long as the fetch does.
    auto fetching = m_controller.fetchPackagingAlerts();
    co_await std::move(fetching);
}

// Builds the card without a parent or a width; the caller supplies both by opening it. onClose
// must hold a function, as both close buttons call it without a test and an empty one would throw.
QWidget *buildPackagingDetails(const inventory_alerts::Datum &alert, std::function<void()> onClose)
{
    const QColor severity = severityColor(alert.remainingPercent);
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("packagingDetailsDialog"));
    card->setFill(Qt::white);
    card->setRadius(16);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 18, 20, 18);
    auto *header = new QHBoxLayout;
    header->addWidget(dashboard_parts::glyph(QStringLiteral("inventory_2"), severity, 26));
    header->addWidget(theme::textLabel(QStringLiteral("Packaging Details"), theme::TextStyle::heading, theme::textNearBlack), 1);
    auto *close = new QPushButton(QStringLiteral("✕"));
    close->setFlat(true);
    header->addWidget(close);
    layout->addLayout(header);
    auto *columns = new QHBoxLayout;
    auto *grid = new QGridLayout;
    // Missing texts show as "N/A" and missing numbers as 0. The level here is the alert's own
    // percentage, whereas the card's figure goes through cardLevel.
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("Product"), alert.product.value_or(QStringLiteral("N/A"))},
        {QStringLiteral("Type"), alert.packagingType.value_or(QStringLiteral("N/A"))},
        {QStringLiteral("Dimensions"), alert.dimensions.value_or(QStringLiteral("N/A"))},
        {QStringLiteral("Owner"), alert.owner.value_or(QStringLiteral("N/A"))},
        {QStringLiteral("Remaining Quantity"), QString::number(alert.remainingQuantity.value_or(0))},
        {QStringLiteral("Inventory Level"), QString::number(alert.remainingPercent.value_or(0)) + QLatin1Char('%')},
    };
    for (int i = 0; i < rows.size(); ++i) {
        QLabel *name = theme::textLabel(rows[i].first + QLatin1Char(':'), theme::TextStyle::detailStrong, theme::textNearBlack);
        name->setFixedWidth(140);
        grid->addWidget(name, i, 0);
        QLabel *value = theme::textLabel(rows[i].second, theme::TextStyle::detail, theme::textNearBlack);
        // Gives each value a name derived from its row: "Remaining Quantity" becomes
        // packagingDetailRemainingQuantity. Rewording a row's title therefore renames its widget.
        // The title is copied because remove() changes the string in place.
        value->setObjectName(QStringLiteral("packagingDetail") + QString(rows[i].first).remove(QLatin1Char(' ')));
        grid->addWidget(value, i, 1);
    }
    columns->addLayout(grid, 3);
    // Unlike on the card, the picture area is always present: a missing picture is turned into an
    // empty address and shows the grey symbol.
    columns->addWidget(new DetailsPicture(pictureText(alert).value_or(QString()), severity), 2);
    layout->addLayout(columns);
    if (hasText(alert.alertMessage)) {
        layout->addWidget(theme::textLabel(QStringLiteral("Alert:"), theme::TextStyle::detailStrong, theme::textNearBlack));
        QLabel *message = theme::textLabel(QStringLiteral("⚠ ") + *alert.alertMessage, theme::TextStyle::detail, severity);
        message->setObjectName(QStringLiteral("packagingAlertBox"));
        message->setWordWrap(true);
        message->setContentsMargins(10, 8, 10, 8);
        // A label does not paint its background by default, so without this the tint set in the
        // palette below would not be seen.
        message->setAutoFillBackground(true);
        QPalette palette = message->palette();
        QColor tint = severity;
        tint.setAlpha(30);
        palette.setColor(QPalette::Window, tint);
        message->setPalette(palette);
        layout->addWidget(message);
    }
    auto *closeButton = new QPushButton(QStringLiteral("Close"));
    closeButton->setObjectName(QStringLiteral("packagingDetailsClose"));
    closeButton->setMinimumHeight(40);
    layout->addWidget(closeButton);
    QObject::connect(close, &QPushButton::clicked, card, [onClose] { onClose(); });
    QObject::connect(closeButton, &QPushButton::clicked, card, [onClose] { onClose(); });
    return card;
}

void showPackagingDetails(const inventory_alerts::Datum &alert, int windowWidth)
{
    // The close callback is needed to build the card, but the dialog exists only after the card is
    // opened. Both sides share this holder, which is filled last. The QPointer inside turns null
    // if the dialog is destroyed, so a late click does not pass on a dangling pointer.
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    QWidget *card = buildPackagingDetails(alert, [handle] { OverlayManager::instance().closeDialog(*handle); });
    // Takes 70 percent of the window but at least 320: a 1000 wide window gives 700, a 400 wide
    // one would give 280 and gets 320. The width is set once and does not follow a later resize.
    card->setFixedWidth(std::max(320, int(windowWidth * 0.7)));
    *handle = OverlayManager::instance().openDialog(card, true);
}

} // namespace yard
