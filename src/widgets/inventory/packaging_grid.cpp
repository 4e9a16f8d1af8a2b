#include "widgets/inventory/packaging_grid.h"

#include "controller/dashboard_controller.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/dashboard/dashboard_theme.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace yard {

namespace colors = theme::dashboard;
using dashboard_rules::cardLevel;
using dashboard_rules::severityColor;

namespace {

constexpr int kCardHeight = 196;

bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// The picture's address as text, or none when the alert has no picture.
std::optional<QString> pictureText(const inventory_alerts::Datum &alert)
{
    if (!alert.picture)
        return std::nullopt;
    return json::displayText(*alert.picture);
}

} // namespace

void PackagingAlertModel::setAlerts(std::vector<inventory_alerts::Datum> alerts)
{
    beginResetModel();
    m_alerts = std::move(alerts);
    m_placeholders = 0;
    endResetModel();
}

void PackagingAlertModel::setPlaceholders(int count)
{
    beginResetModel();
    m_alerts.clear();
    m_placeholders = count;
    endResetModel();
}

int PackagingAlertModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : (m_placeholders > 0 ? m_placeholders : int(m_alerts.size()));
}

QVariant PackagingAlertModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole || m_placeholders > 0)
        return {};
    return alert(index.row()).product.value_or(QStringLiteral("Unknown Product"));
}

void PackagingCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto *model = static_cast<const PackagingAlertModel *>(index.model());
    const QRectF card = QRectF(option.rect).adjusted(4, 4, -4, -4);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(colors::border, 1));
    painter->setBrush(Qt::white);
    painter->drawRoundedRect(card, 12, 12);
    const QRectF inner = card.adjusted(14, 12, -14, -12);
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
    painter->setFont(theme::font(15, 700));
    painter->setPen(theme::textNearBlack);
    painter->drawText(QRectF(textLeft, inner.top(), textWidth, 20), Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(alert.product.value_or(QStringLiteral("Unknown Product")),
                                                        Qt::ElideRight, int(textWidth)));
    painter->setFont(theme::font(12, 500));
    painter->setPen(colors::slate);
    painter->drawText(QRectF(textLeft, inner.top() + 20, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                      QString::number(alert.remainingQuantity.value_or(0)) + QStringLiteral(" remaining"));
    painter->setPen(colors::border);
    painter->drawLine(QPointF(inner.left(), inner.top() + 50), QPointF(inner.right(), inner.top() + 50));
    // Info and picture area.
    const std::optional<QString> picture = pictureText(alert);
    const qreal infoRight = picture ? inner.right() - 110 : inner.right();
    auto infoLine = [&](qreal y, const QString &glyph, const QString &text) {
        painter->setFont(theme::iconFont(14));
        painter->setPen(colors::otherStatus);
        painter->drawText(QRectF(inner.left(), y, 18, 18), Qt::AlignCenter, glyph);
        painter->setFont(theme::font(12, 500));
        painter->setPen(colors::darkGrey);
        const int w = int(infoRight - inner.left() - 24);
        painter->drawText(QRectF(inner.left() + 24, y, w, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(text, Qt::ElideRight, w));
    };
    infoLine(inner.top() + 60, QStringLiteral("business"), alert.owner.value_or(QStringLiteral("N/A")));
    infoLine(inner.top() + 82, QStringLiteral("straighten"), alert.dimensions.value_or(QStringLiteral("N/A")));
    if (picture) {
        const QRectF area(inner.right() - 100, inner.top() + 58, 100, 50);
        painter->setPen(QPen(severity, 1));
        painter->setBrush(colors::lightGrey);
        painter->drawRoundedRect(area, 6, 6);
        painter->setFont(theme::iconFont(22));
        painter->setPen(colors::otherStatus);
        painter->drawText(area, Qt::AlignCenter, QStringLiteral("image"));
    }
    // Level.
    const int level = cardLevel(alert.remainingPercent);
    const qreal levelTop = inner.top() + 112;
    painter->setFont(theme::font(12, 600));
    painter->setPen(colors::darkGrey);
    painter->drawText(QRectF(inner.left(), levelTop, inner.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Inventory Level:"));
    painter->setPen(severity);
    painter->drawText(QRectF(inner.left(), levelTop, inner.width(), 18), Qt::AlignRight | Qt::AlignVCenter,
                      QString::number(level) + QLatin1Char('%'));
    const QRectF track(inner.left(), levelTop + 22, inner.width(), 10);
    painter->setPen(Qt::NoPen);
    painter->setBrush(colors::lightGrey);
    painter->drawRoundedRect(track, 5, 5);
    if (level > 0) {
        const QRectF fill(track.left(), track.top(), track.width() * level / 100.0, track.height());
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
        painter->setFont(theme::font(12, 500));
        painter->drawText(QRectF(inner.left() + 22, levelTop + 40, inner.width() - 22, 32),
                          Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, *alert.alertMessage);
    }
    painter->restore();
}

QSize PackagingCardDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return {cardWidth, kCardHeight};
}

PackagingGrid::PackagingGrid(QWidget *parent)
    : QWidget(parent)
    , m_controller(DashboardController::to())
{
    setObjectName(QStringLiteral("packagingGrid"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_body = new QStackedWidget;
    m_view = new QListView;
    m_view->setObjectName(QStringLiteral("packagingCards"));
    m_view->setViewMode(QListView::IconMode);
    m_view->setFlow(QListView::LeftToRight);
    m_view->setWrapping(true);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setMovement(QListView::Static);
    m_view->setUniformItemSizes(true);
    m_view->setSpacing(0);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setFrameShape(QFrame::NoFrame);
    m_model = new PackagingAlertModel(m_view);
    m_delegate = new PackagingCardDelegate(m_view);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    connect(m_view, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (!m_model->isPlaceholder())
            showPackagingDetails(m_model->alert(index.row()), window()->width());
    });
    m_body->addWidget(m_view);
    auto *noData = new QWidget;
    noData->setObjectName(QStringLiteral("packagingNoData"));
    auto *noDataLayout = new QVBoxLayout(noData);
    noDataLayout->addWidget(noDataAnimation(), 0, Qt::AlignCenter);
    m_body->addWidget(noData);
    layout->addWidget(m_body);
    connect(&m_controller.packagingAlerts, &LoadState::changed, this, &PackagingGrid::redraw);
    connect(&m_controller.packagingAlerts, &LoadState::busyChanged, this, &PackagingGrid::redraw);
    redraw();
}

void PackagingGrid::redraw()
{
    const auto &list = m_controller.packagingAlerts;
    const auto &data = list.value().data;
    if (list.isBusy() && data.empty()) {
        m_model->setPlaceholders(12);
        m_body->setCurrentIndex(0);
    } else if (!data.empty()) {
        m_model->setAlerts(data);
        m_body->setCurrentIndex(0);
    } else {
        m_model->setAlerts({});
        m_body->setCurrentIndex(1);
    }
    layoutCards();
}

void PackagingGrid::layoutCards()
{
    // The width the grid has, less room for a scroll bar.
    const int w = width() - 16;
    const int card = std::max(160, w >= 600 ? w / 3 - 12 : w >= 400 ? w / 2 - 12 : w - 12);
    if (card != m_delegate->cardWidth) {
        m_delegate->cardWidth = card;
        m_view->setGridSize(QSize(m_delegate->cardWidth + 8, kCardHeight + 8));
        m_view->doItemsLayout();
    }
}

void PackagingGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCards();
}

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
    header->addWidget(dashboard_parts::label(QStringLiteral("Packaging Details"), 18, 700, theme::textNearBlack), 1);
    auto *close = new QPushButton(QStringLiteral("✕"));
    close->setFlat(true);
    header->addWidget(close);
    layout->addLayout(header);
    auto *columns = new QHBoxLayout;
    auto *grid = new QGridLayout;
    const QList<QPair<QString, QString>> rows{
        {QStringLiteral("Product"), alert.product.value_or(QStringLiteral("N/A"))},
        {QStringLiteral("Type"), alert.packagingType.value_or(QStringLiteral("N/A"))},
        {QStringLiteral("Dimensions"), alert.dimensions.value_or(QStringLiteral("N/A"))},
        {QStringLiteral("Owner"), alert.owner.value_or(QStringLiteral("N/A"))},
        {QStringLiteral("Remaining Quantity"), QString::number(alert.remainingQuantity.value_or(0))},
        {QStringLiteral("Inventory Level"), QString::number(alert.remainingPercent.value_or(0)) + QLatin1Char('%')},
    };
    for (int i = 0; i < rows.size(); ++i) {
        QLabel *name = dashboard_parts::label(rows[i].first + QLatin1Char(':'), 13, 700, theme::textNearBlack);
        name->setFixedWidth(140);
        grid->addWidget(name, i, 0);
        QLabel *value = dashboard_parts::label(rows[i].second, 13, 400, theme::textNearBlack);
        value->setObjectName(QStringLiteral("packagingDetail") + QString(rows[i].first).remove(QLatin1Char(' ')));
        grid->addWidget(value, i, 1);
    }
    columns->addLayout(grid, 3);
    QLabel *picture = dashboard_parts::glyph(QStringLiteral("image"), colors::otherStatus, 48);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFixedHeight(250);
    picture->setAutoFillBackground(true);
    {
        QPalette palette = picture->palette();
        palette.setColor(QPalette::Window, colors::lightGrey);
        picture->setPalette(palette);
    }
    columns->addWidget(picture, 2);
    layout->addLayout(columns);
    if (hasText(alert.alertMessage)) {
        layout->addWidget(dashboard_parts::label(QStringLiteral("Alert:"), 13, 700, theme::textNearBlack));
        QLabel *message = dashboard_parts::label(QStringLiteral("⚠ ") + *alert.alertMessage, 13, 500, severity);
        message->setObjectName(QStringLiteral("packagingAlertBox"));
        message->setWordWrap(true);
        message->setContentsMargins(10, 8, 10, 8);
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
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    QWidget *card = buildPackagingDetails(alert, [handle] { OverlayManager::instance().closeDialog(*handle); });
    card->setFixedWidth(std::max(320, int(windowWidth * 0.7)));
    *handle = OverlayManager::instance().openDialog(card, true);
}

} // namespace yard
