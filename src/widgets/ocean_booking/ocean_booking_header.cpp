#include "widgets/ocean_booking/ocean_booking_header.h"

#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/text_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/ocean_booking/inbound_distribution_dialog.h"
#include "widgets/ocean_booking/planning_parts.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace yard {

namespace {

OceanBookingController &headerOcean()
{
    return OceanBookingController::to();
}

} // namespace

OceanBookingHeader::OceanBookingHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("oceanBookingHeader"));
    setFixedHeight(60);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 12, 8);
    row->setSpacing(10);
    row->addWidget(theme::textLabel(QStringLiteral("Planning"), theme::TextStyle::title, theme::grey900,
                                         QStringLiteral("planningTitle")));
    auto *pill = new TappableBox(this);
    pill->setObjectName(QStringLiteral("planningTotalPill"));
    pill->setFill(theme::blue50);
    pill->setRadius(12);
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(10, 3, 10, 3);
    m_total = theme::textLabel(QString(), theme::TextStyle::detailStrong, theme::blue600, QStringLiteral("planningTotal"));
    pillRow->addWidget(m_total);
    row->addWidget(pill);
    row->addStretch(1);

    OceanBookingController &c = headerOcean();
    const auto search = [this, &row](const QString &hint, TextController *text, const QString &name) {
        BasicSearchField::Options options;
        options.hintText = hint;
        options.controller = text;
        options.width = 180;
        options.showSearchButton = false;
        auto *field = new BasicSearchField(std::move(options), this);
        field->setObjectName(name);
        row->addWidget(field);
        return field->lineEdit();
    };
    m_bookingNumberText = new TextController(c.bookingNumberController.value(), this);
    m_customerText = new TextController(c.customerController.value(), this);
    m_bookingNumber = search(QStringLiteral("Booking #"), m_bookingNumberText, QStringLiteral("bookingNumberSearch"));
    m_customer = search(QStringLiteral("Customer"), m_customerText, QStringLiteral("customerSearch"));
    // Only the operator's edits search; the controller's own changes just show.
    connect(m_bookingNumber, &QLineEdit::textEdited, this, [](const QString &text) {
        headerOcean().bookingNumberController = text;
        headerOcean().onSearchChangedOceanBookings(text);
    });
    connect(m_customer, &QLineEdit::textEdited, this, [](const QString &text) {
        headerOcean().customerController = text;
        headerOcean().onSearchChangedOceanBookings(text);
    });
    m_watches.push_back(c.bookingNumberController.addNotifier(
        [this] { m_bookingNumberText->setText(headerOcean().bookingNumberController.value()); }));
    m_watches.push_back(
        c.customerController.addNotifier([this] { m_customerText->setText(headerOcean().customerController.value()); }));

    row->addWidget(_buildRefreshButton());
    row->addSpacing(10 - row->spacing());
    row->addWidget(_buildDistributionButton());

    connect(&c.oceanBookingList, &LoadState::changed, this, &OceanBookingHeader::redrawTotal);
    connect(&c.oceanBookingList, &LoadState::busyChanged, this, &OceanBookingHeader::redrawBusy);
    redrawTotal();
    redrawBusy();
}

TappableBox *OceanBookingHeader::_buildRefreshButton()
{
    m_refresh = new TappableBox(this);
    m_refresh->setObjectName(QStringLiteral("planningRefresh"));
    m_refresh->setFixedSize(40, 40);
    m_refresh->setFill(theme::blue50);
    m_refresh->setOutline(theme::blue600, 1.2);
    m_refresh->setRadius(8);
    m_refresh->setToolTip(QStringLiteral("Refresh"));
    auto *row = new QHBoxLayout(m_refresh);
    row->setContentsMargins(0, 0, 0, 0);
    m_refreshIcon = new GlyphLabel(QStringLiteral("refresh"), theme::blue600, 22, m_refresh);
    m_refreshIcon->setAlignment(Qt::AlignCenter);
    row->addWidget(m_refreshIcon);
    m_spinner = new CircularProgress(m_refresh, 20);
    m_spinner->setObjectName(QStringLiteral("planningRefreshSpinner"));
    row->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_refresh->setOnTap([] {
        // A load already runs: the tap does nothing.
        if (headerOcean().oceanBookingList.isBusy())
            return;
        launch(headerOcean().refreshOceanBookings(), QStringLiteral("refresh ocean bookings"));
    });
    return m_refresh;
}

TappableBox *OceanBookingHeader::_buildDistributionButton()
{
    m_distribution = planning_parts::button(QStringLiteral("local_shipping"), QStringLiteral("Distribution Plans"),
                                            theme::green600, QStringLiteral("distributionPlansButton"), [] {
                                                // The plans empty and show as loading before the dialog opens.
                                                launch(headerOcean().refreshDistributionPlan(),
                                                       QStringLiteral("refresh distribution plans"));
                                                showInboundDistributionDialog();
                                            });
    m_distribution->setFixedHeight(40);
    return m_distribution;
}

void OceanBookingHeader::redrawTotal()
{
    const auto &total = headerOcean().oceanBookingList.model().totalCount;
    m_total->setText((total ? total->toString() : QStringLiteral("0")) + QStringLiteral(" Total"));
}

void OceanBookingHeader::redrawBusy()
{
    const bool busy = headerOcean().oceanBookingList.isBusy();
    m_refreshIcon->setVisible(!busy);
    m_spinner->setVisible(busy);
}

void OceanBookingHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(theme::softShadow);
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 2, 0, 0), 12, 12);
    p.setBrush(theme::white);
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -2), 12, 12);
}

} // namespace yard
