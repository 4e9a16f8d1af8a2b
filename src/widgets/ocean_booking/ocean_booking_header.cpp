/*
 * Builds the Planning bar and ties its widgets to the controller. Edits in either search field go
 * to the controller's search, the total is read from the booking list's model, and the buttons
 * start the controller's refreshes. The list's busy signal comes back through redrawBusy(), which
 * swaps the refresh icon for a spinner.
 */
#include "widgets/ocean_booking/ocean_booking_header.h"

#include "controller/ocean_booking/ocean_booking_controller.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/lists/section_header.h"
#include "widgets/ocean_booking/inbound_distribution_dialog.h"
#include "widgets/ocean_booking/planning_parts.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace yard {

namespace {

// Lets the callbacks look the controller up when they run, so they need no captures.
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
    OceanBookingController &c = headerOcean();
    SectionHeader header(this, {.margins = {16, 8, 12, 8}, .spacing = 10});
    QHBoxLayout *row = header.row();
    header.addTitle(QStringLiteral("Planning"), QStringLiteral("planningTitle"), theme::grey900);
    // The text is worked out by the callback from the model's present total; a missing total reads
    // "0 Total".
    m_total = header.addCount(
        c.oceanBookingList,
        [] {
            const auto &total = headerOcean().oceanBookingList.model().totalCount;
            return (total ? total->toString() : QStringLiteral("0")) + QStringLiteral(" Total");
        },
        {.chipName = QStringLiteral("planningTotalPill"),
         .labelName = QStringLiteral("planningTotal"),
         .fill = theme::blue50,
         .textColour = theme::blue600});
    row->addStretch(1);

    // Only the operator's edits search; the controller's own changes just show.
    const auto searchBookings = [](const QString &text) { headerOcean().onSearchChangedOceanBookings(text); };
    // Both fields share one edit handler, but each is bound to its own text in the controller.
    m_bookingNumber = header.addSearch({.hintText = QStringLiteral("Booking #"),
                                        .width = 180,
                                        .showSearchButton = false,
                                        .text = &c.bookingNumberController,
                                        .onEdited = searchBookings},
                                       QStringLiteral("bookingNumberSearch"))
                          ->lineEdit();
    m_customer = header.addSearch({.hintText = QStringLiteral("Customer"),
                                   .width = 180,
                                   .showSearchButton = false,
                                   .text = &c.customerController,
                                   .onEdited = searchBookings},
                                  QStringLiteral("customerSearch"))
                     ->lineEdit();

    row->addWidget(_buildRefreshButton());
    // Tops the row's own spacing up to a gap of 10: a spacing of 8 would add 2, and the 10 given
    // above adds nothing.
    row->addSpacing(10 - row->spacing());
    row->addWidget(_buildDistributionButton());

    // The signal tells of changes only, so redrawBusy() is also called once for the present state;
    // otherwise icon and spinner would both show until the first change. This has to come after
    // _buildRefreshButton(), which creates the two widgets it switches.
    connect(&c.oceanBookingList, &LoadState::busyChanged, this, &OceanBookingHeader::redrawBusy);
    redrawBusy();
}

// The icon and the spinner sit in the same row of a box of fixed size. Since redrawBusy() shows
// one at a time, the visible one is centred and the button does not change size.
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
                                                // The refresh is not awaited, so the dialog can open
                                                // while the plans are still loading.
                                                showInboundDistributionDialog();
                                            });
    m_distribution->setFixedHeight(40);
    return m_distribution;
}

// Reads the flag from the list itself, which lets the constructor and the signal share this one
// method.
void OceanBookingHeader::redrawBusy()
{
    const bool busy = headerOcean().oceanBookingList.isBusy();
    m_refreshIcon->setVisible(!busy);
    m_spinner->setVisible(busy);
}

// Paints the bar as two overlapping rounded boxes. At the fixed height of 60 the shadow covers 2
// to 60 and the white box 0 to 58, which leaves a strip of shadow 2 high along the bottom. The
// shadow has to be drawn first, or it would cover the white.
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
