#include "widgets/dashboard/third_party_check_widget.h"

#include "controller/dashboard/dashboard_controller.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/dashboard/complete_third_party_check.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/dashboard/dashboard_theme.h"
#include "widgets/dashboard/panel_load.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <functional>

namespace yard {

namespace colors = theme::dashboard;

namespace {

// A row that runs `onTap` when clicked (nothing when it has none).
class TapRow : public QFrame
{
public:
    explicit TapRow(std::function<void()> onTap)
        : m_onTap(std::move(onTap))
    {
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_onTap && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

QLabel *chip(const QString &text, const QColor &fill, const QColor &color)
{
    QLabel *l = dashboard_parts::label(text, 11, 700, color);
    l->setAutoFillBackground(true);
    QPalette palette = l->palette();
    palette.setColor(QPalette::Window, fill);
    l->setPalette(palette);
    l->setContentsMargins(8, 2, 8, 2);
    return l;
}

} // namespace

ThirdPartyInspectionWidget::ThirdPartyInspectionWidget(QWidget *parent)
    : QWidget(parent)
    , m_controller(DashboardController::to())
{
    setObjectName(QStringLiteral("thirdPartyInspectionWidget"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 12);
    layout->setSpacing(10);

    const dashboard_parts::PanelHeader header =
        dashboard_parts::panelHeader(QStringLiteral("verified_user"), QStringLiteral("Third Party Inspections"),
                                     QStringLiteral("thirdPartyCount"), QStringLiteral("thirdPartyRefresh"));
    m_count = header.count;
    auto *refresh = header.refresh;
    layout->addWidget(header.widget);

    m_failure = dashboard_parts::failureLabel();
    m_failure->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(m_failure);

    m_body = new QStackedWidget;
    auto *loading = new QWidget;
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new CircularProgress(loading), 0, Qt::AlignCenter);
    m_body->addWidget(loading);

    m_cards = new QWidget;
    m_cards->setObjectName(QStringLiteral("thirdPartyCards"));
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(12, 0, 12, 0);
    m_cardsLayout->setSpacing(12);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("thirdPartyScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_cards);
    m_body->addWidget(scroll);

    m_body->addWidget(
        dashboard_parts::allClearPage(QStringLiteral("thirdPartyAllCaughtUp"), QStringLiteral("All Caught Up!")));
    m_body->addWidget(dashboard_parts::failedListPage());
    m_body->setFixedHeight(300);
    layout->addWidget(m_body, 1);

    connect(refresh, &QPushButton::clicked, this, [this] {
        dashboard_parts::refreshPanel(
            this, [] { return DashboardController::to().fetchThirdPartyInspections(); },
            m_controller.thirdPartyInspections, QStringLiteral("third party refresh"));
    });
    dashboard_parts::followLoad(this, m_controller.thirdPartyInspections, &ThirdPartyInspectionWidget::redraw);
    redraw();
}

QWidget *ThirdPartyInspectionWidget::requestCard(const ThirdPartyInspectionData &request)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("thirdPartyRequest"));
    card->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(10, 8, 10, 8);

    auto *equipment = new QWidget;
    QLabel *arrow = dashboard_parts::glyph(QStringLiteral("expand_more"), colors::slate, 22);
    // The tile toggles the equipment list.
    auto *tile = new TapRow([equipment, arrow] {
        const bool open = equipment->isHidden();
        equipment->setVisible(open);
        arrow->setText(open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    });
    tile->setObjectName(QStringLiteral("thirdPartyToggle"));
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    QLabel *initials = chip(dashboard_rules::initials(request.certifierEntity), QColor(0xE0, 0xE7, 0xFF), colors::indigo);
    initials->setObjectName(QStringLiteral("thirdPartyInitials"));
    initials->setFixedSize(36, 36);
    initials->setAlignment(Qt::AlignCenter);
    tileLayout->addWidget(initials);
    auto *texts = new QVBoxLayout;
    QLabel *title = dashboard_parts::label(request.certifierEntity.value_or(QStringLiteral("Unknown")), 14, 700,
                                           theme::textNearBlack);
    title->setObjectName(QStringLiteral("thirdPartyTitle"));
    texts->addWidget(title);
    auto *subtitle = new QHBoxLayout;
    if (request.equipmentDate)
        subtitle->addWidget(dashboard_parts::label(
            DateFormat(QStringLiteral("MMM d, yyyy")).format(*request.equipmentDate), 12, 400, colors::slate));
    const int pending = request.pendingCount();
    QLabel *progress = pending < 1 ? chip(QStringLiteral("Done"), QColor(0xDC, 0xFC, 0xE7), colors::green)
                                   : chip(QString::number(pending) + QStringLiteral(" pending"), colors::amberPale,
                                          QColor(0xB4, 0x53, 0x09));
    progress->setObjectName(QStringLiteral("thirdPartyProgress"));
    subtitle->addWidget(progress);
    subtitle->addStretch();
    texts->addLayout(subtitle);
    tileLayout->addLayout(texts, 1);
    tileLayout->addWidget(arrow);
    layout->addWidget(tile);

    equipment->setObjectName(QStringLiteral("thirdPartyEquipment"));
    auto *equipmentLayout = new QVBoxLayout(equipment);
    equipmentLayout->setContentsMargins(0, 6, 0, 0);
    if (request.equipmentList.empty())
        equipmentLayout->addWidget(dashboard_parts::label(QStringLiteral("No equipment"), 12, 400, colors::slate));
    for (const InspectionEquipment &item : request.equipmentList) {
        const bool done = item.isCompleted();
        std::function<void()> onTap;
        if (!done)
            onTap = [this, item, request] {
                completeThirdPartyInspectionFromDashboard(item, request, window()->width());
            };
        auto *row = new TapRow(onTap);
        row->setObjectName(QStringLiteral("thirdPartyEquipmentRow"));
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(4, 4, 4, 4);
        rowLayout->addWidget(done ? dashboard_parts::glyph(QStringLiteral("check_circle"), colors::green, 22)
                                  : dashboard_parts::glyph(QStringLiteral("local_shipping"), colors::indigo, 22));
        auto *lines = new QVBoxLayout;
        lines->addWidget(dashboard_parts::label(item.equipmentNumber.value_or(QStringLiteral("N/A")), 13, 700,
                                                theme::textNearBlack));
        lines->addWidget(dashboard_parts::label(
            (item.yard.value_or(QString()) + QLatin1Char(' ') + item.commodity.value_or(QString())).trimmed(), 12, 400,
            colors::slate));
        rowLayout->addLayout(lines, 1);
        rowLayout->addWidget(done ? chip(QStringLiteral("Done"), QColor(0xDC, 0xFC, 0xE7), colors::green)
                                  : chip(QStringLiteral("Pending"), colors::amberPale, QColor(0xB4, 0x53, 0x09)));
        equipmentLayout->addWidget(row);
    }
    equipment->hide(); // collapsed when first shown
    layout->addWidget(equipment);

    return card;
}

void ThirdPartyInspectionWidget::redraw()
{
    const auto &list = m_controller.thirdPartyInspections;
    const auto &reply = list.value();
    const qint64 count = reply.totalCount ? reply.totalCount->toInt().value_or(0) : 0;
    m_count->setText(QString::number(count) + QStringLiteral(" inspections"));
    m_failure->setText(list.failure());
    m_failure->setVisible(!list.isBusy() && !list.failure().isEmpty());
    while (QLayoutItem *item = m_cardsLayout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (list.isBusy()) {
        m_body->setCurrentIndex(0);
    } else if (!reply.data.empty()) {
        for (const auto &request : reply.data)
            m_cardsLayout->addWidget(requestCard(request));
        m_cardsLayout->addStretch();
        m_body->setCurrentIndex(1);
    } else {
        m_body->setCurrentIndex(list.failure().isEmpty() ? 2 : 3);
    }
}

void ThirdPartyInspectionWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(card, Qt::white);
    p.setPen(QPen(colors::border, 1));
    p.drawPath(card);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, colors::indigo);
    QColor faded = colors::indigo;
    faded.setAlphaF(0.85);
    gradient.setColorAt(1, faded);
    p.setClipPath(card);
    p.fillRect(QRect(0, 0, width(), 72), gradient);
}

} // namespace yard
