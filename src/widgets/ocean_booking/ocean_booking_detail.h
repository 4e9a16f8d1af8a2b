#pragma once

#include "controller/sidebar/sidebar_controller.h"
#include "model/ocean_booking/ocean_booking.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QVBoxLayout;

namespace yard {

class OverlayDialog;
class TableView;

// One ocean booking: its figures, then its equipment grouped by transload
// order, each group with its containers. It shows the controller's selected
// booking (or, without one, the tapped booking) and redraws whenever the
// selection is replaced, as after a container assignment. From a group the
// operator views the order's inbound units or adds a container; tapping a
// container number copies it and opens the container's yard record.
class OceanBookingDetail : public QWidget
{
    Q_OBJECT
public:
    // `yardDetails` builds the screen of the selected yard equipment.
    OceanBookingDetail(ocean_booking::Datum booking, SidebarController::ScreenFactory yardDetails,
                       QWidget *parent = nullptr);

    void setHandle(QPointer<OverlayDialog> handle) { m_handle = std::move(handle); }
    const ocean_booking::Datum &_currentBooking() const;
    // The tables of the groups, in order (tests tap their cells).
    QList<TableView *> tables() const;

    // The yard jump of a tapped container number, awaited (tests).
    QCoro::Task<void> jumpToYard(QString equipmentNumber);

    static constexpr int kNoOrderNoticeMs = 4000;

private:
    void redraw();
    QWidget *_buildHeader();
    QWidget *_buildHeaderStats();
    QWidget *_buildEquipmentTab();
    QWidget *_buildGroupedEquipmentSection(const QString &title, const std::optional<QString> &transloadOrderId,
                                           const std::vector<ocean_booking::BookingEquipment> &equipment);
    void viewInbound(const QString &title, const std::optional<QString> &transloadOrderId);
    void addContainer(const std::optional<QString> &transloadOrderId);

    ocean_booking::Datum m_tapped;
    SidebarController::ScreenFactory m_yardDetails;
    QPointer<OverlayDialog> m_handle;
    QVBoxLayout *m_column = nullptr;
    QWidget *m_content = nullptr;
    QList<TableView *> m_tables;
    QPropertyNotifier m_selection;
};

// Opens the detail of `booking` as a dialog (inset 40 at the sides and 20
// at the top and bottom; a tap outside closes it).
QPointer<OverlayDialog> showOceanBookingDetail(ocean_booking::Datum booking,
                                               SidebarController::ScreenFactory yardDetails);

} // namespace yard
