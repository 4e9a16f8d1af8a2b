// Notices over the tallest dialogs, at the operators' two window sizes: the
// bar shows wholly inside the window, clear of the dialog's title, over its
// body.

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "controller/transload/inbound_transload_controller.h"
#include "services/ocean_booking/ocean_booking_service.h"
#include "services/transload/container_assignment_service.h"
#include "utils/json.h"
#include "widgets/ocean_booking/inbound_distribution_dialog.h"
#include "widgets/ocean_booking/inbound_equipment_dialog.h"
#include "widgets/ocean_booking/ocean_booking_detail.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/transload/available_equipment_dialog.h"

#include <QLabel>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The value picks the branch of open() that raises the dialog, so a new value needs a case there
// and a row in the data function. Without a case, open() hands back a null handle and the test
// stops at its first check.
enum class Tall { AvailableEquipment, BookingDetail, InboundEquipment, DistributionPlans };

// Builds the backend's answer as text. The numbers stay distinct although they differ in length: n
// = 1 gives EQ-1 with MSCU410021, n = 30 gives EQ-30 with MSCU4100230. A count of 0 joins to
// nothing and leaves a valid empty list.
QByteArray equipmentRows(int count)
{
    QByteArrayList items;
    for (int n = 1; n <= count; ++n)
        items << "{\"id\":\"EQ-" + QByteArray::number(n) + "\",\"equipmentNumber\":\"MSCU41002" + QByteArray::number(n)
                     + "\",\"inGateDate\":\"2026-11-05T14:07:00\",\"lastLocation\":\"EASTPIER\",\"maxWeight\":30480,"
                       "\"tareWeight\":3750,\"age\":\"3 days\"}";
    return "{\"success\":true,\"data\":[" + items.join(',') + "]}";
}

// A booking with two orders of containers: the detail fills the window.
ocean_booking::Datum richBooking()
{
    QByteArrayList equipment;
    // 10 + n keeps the suffix at two digits, from TTGX 204111 to TTGX 204122. n % 2 deals the
    // twelve containers out in turn, odd ones to order to-1 and even ones to to-0, six for each,
    // and twelve agrees with totalQuantityAssigned below.
    for (int n = 1; n <= 12; ++n)
        equipment << "{\"equipmentnumber\":\"TTGX 2041" + QByteArray::number(10 + n)
                         + "\",\"equipmentSize\":\"40HC\",\"equipmentStatus\":\"LOADED\",\"transloadOrderId\":\"to-"
                         + QByteArray::number(n % 2) + "\"}";
    // The raw string stops inside the open bookingEquipment array. The joined rows follow, and the
    // last piece closes first the array, then the object, so the three parts parse only together.
    return ocean_booking::Datum::fromJson(json::parse(
        R"({"id":"ob-1","bookingNumber":"EBKG9100412","status":"PARTIALLY ASSIGNED","shouldHold":true,
            "customer":"Halvorsen Polymers","totalQuantityRequested":20,"totalQuantityAssigned":12,
            "transloadOrders":[{"transloadOrderId":"to-0","transloadOrderNumber":"TO-24100"},
                               {"transloadOrderId":"to-1","transloadOrderNumber":"TO-24101"}],
            "bookingEquipment":[)"
        + equipment.join(',') + "]}"));
}

} // namespace

// The test table and QFETCH carry the enum in a QVariant, which needs it known as a metatype. The
// macro specialises a global template, so it stands outside the unnamed namespace and after the
// enum.
Q_DECLARE_METATYPE(Tall)

class TestNoticesOverDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void noticeShowsWhollyInsideTheWindow_data();
    void noticeShowsWhollyInsideTheWindow();

private:
    QPointer<OverlayDialog> open(Tall dialog, QString *titleName);
    std::unique_ptr<AppFixture> m_app;
};

// Runs before each table row and builds a new application. The canned replies are registered
// before the booking controller is put in place, so that a request it makes finds its answer.
void TestNoticesOverDialogs::init()
{
    m_app = std::make_unique<AppFixture>();
    FakeBackend &backend = m_app->backend();
    const auto empty = CannedReply::json(200, R"({"success":true,"totalCount":0,"data":[]})");
    backend.on("POST", QString::fromLatin1(OceanBookingService::kListPath), empty);
    backend.on("POST", QString::fromLatin1(OceanBookingService::kDistributionPath), empty);
    backend.on("GET", QStringLiteral("/ConfigCache"),
               CannedReply::json(200, R"([{"type":"ContainerSize","id":"20SD"},{"type":"ContainerSize","id":"45HC"}])"));
    backend.on("GET", QString::fromLatin1(OceanBookingService::kInboundPath),
               CannedReply::json(200, R"({"success":true,"data":[]})"));
    backend.on("POST", QString::fromLatin1(ContainerAssignmentService::kAvailableEquipmentPath),
               CannedReply::json(200, equipmentRows(30)));
    auto &planning = Registry::instance().put(std::make_unique<OceanBookingController>(), true);
    // Waits until neither of the controller's lists is loading, so that no load of theirs is still
    // under way when a dialog opens. If the wait runs out, init() fails and the test function is
    // skipped for that row.
    QTRY_VERIFY(!planning.oceanBookingList.isBusy() && !planning.distributionPlanList.isBusy());
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
}

// The overlays are closed while the fixture and its window still exist. Resetting the fixture
// first would take the window away from under them.
void TestNoticesOverDialogs::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
}

// Opens the dialog and writes to titleName the object name of its title label, by which the test
// finds the label in the card. A null handle reports failure: QVERIFY returns without a value and
// so cannot stand in a function that returns one, and the caller checks the handle instead.
QPointer<OverlayDialog> TestNoticesOverDialogs::open(Tall dialog, QString *titleName)
{
    switch (dialog) {
    case Tall::AvailableEquipment: {
        LoadingInstructionDatum instruction = LoadingInstructionDatum::empty();
        instruction.transloadOrderId = QStringLiteral("TO-1001");
        instruction.loadingInstructionId = QStringLiteral("LI-2001");
        instruction.isIntoStorage = false;
        // openAvailableEquipment() takes no arguments, so the instruction here and the booking
        // below are put into the controller's selection before the call.
        LoadingInstructionController::to().selectedLoadingInstruction = instruction;
        Bookings booking = Bookings::empty();
        booking.id = QStringLiteral("BK-1");
        booking.shippingLine = QStringLiteral("MSC");
        LoadingInstructionController::to().selectedBooking = booking;
        *titleName = QStringLiteral("availableEquipmentTitle");
        const QPointer<OverlayDialog> handle = openAvailableEquipment();
        // Its rows loaded; a dialog still waiting for them is no answer.
        if (!QTest::qWaitFor([] { return !InboundTransloadController::to().availableEquipment.isBusy(); }, 30000))
            return {};
        return handle;
    }
    case Tall::BookingDetail: {
        const ocean_booking::Datum booking = richBooking();
        // The same booking goes into the controller's selection and to the dialog as an argument,
        // so the two agree.
        OceanBookingController::to().selectedOceanBooking = booking;
        *titleName = QStringLiteral("detailBookingNumber");
        return showOceanBookingDetail(booking, nullptr);
    }
    case Tall::InboundEquipment:
        *titleName = QStringLiteral("inboundEquipmentTitle");
        // The ids are those of the booking and the first order in richBooking().
        return showInboundEquipmentDialog(QStringLiteral("ob-1"), QStringLiteral("to-0"), QStringLiteral("TO-24100"),
                                          QStringLiteral("Halvorsen Polymers"));
    case Tall::DistributionPlans:
        *titleName = QStringLiteral("distributionPlansTitle");
        return showInboundDistributionDialog();
    }
    return {};
}

void TestNoticesOverDialogs::noticeShowsWhollyInsideTheWindow_data()
{
    QTest::addColumn<Tall>("dialog");
    QTest::addColumn<QSize>("window");
    QTest::addColumn<QString>("message");

    const struct
    {
        const char *name;
        Tall dialog;
        const char *message;
    } dialogs[] = {
        {"All available equipment", Tall::AvailableEquipment, "Please select at least one equipment"},
        {"booking detail", Tall::BookingDetail, "Equipment number copied!"},
        {"inbound equipment", Tall::InboundEquipment, "Equipment number copied!"},
        {"distribution plans", Tall::DistributionPlans,
         "The equipment list changed. Please re-select the containers you want, then save again; the rows chosen "
         "before are no longer offered."},
    };
    // Crosses four dialogs with two window sizes, which makes eight rows with names such as
    // "booking detail at 1024x700".
    for (const auto &d : dialogs) {
        for (const QSize size : {QSize(1280, 800), QSize(1024, 700)}) {
            QTest::addRow("%s at %dx%d", d.name, size.width(), size.height())
                << d.dialog << size << QString::fromLatin1(d.message);
        }
    }
}

// The window gets its size before the dialog opens, so dialog and bar are laid out for that size
// from the start. The checks then go from the dialog at rest to the bar at rest, since rectangles
// read during either animation would not be the final ones.
void TestNoticesOverDialogs::noticeShowsWhollyInsideTheWindow()
{
    QFETCH(Tall, dialog);
    QFETCH(QSize, window);
    QFETCH(QString, message);
    QWidget &host = m_app->window();
    host.resize(window);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    // A minute is longer than the 30 seconds a single wait below may take, so the bar does not run
    // out while it is being measured.
    OverlayManager::instance().setSnackbarDurationMs(60000);

    QString titleName;
    const QPointer<OverlayDialog> handle = open(dialog, &titleName);
    QVERIFY(handle);
    // Waits for the card's full size before measuring. The height check that follows asks for more
    // than 600 px in the 800 px window and more than 525 px in the 700 px one.
    QTRY_VERIFY_WITH_TIMEOUT(!handle->isPoppingIn() && handle->cardScale() == 1.0, 30000);
    // A tall dialog: its card takes most of the window.
    QVERIFY(handle->card()->height() > host.height() * 3 / 4);
    // Nothing of its loads failed: it is the dialog on top.
    QCOMPARE(openDialogNames().size(), 1);
    auto *title = handle->card()->findChild<QLabel *>(titleName);
    QVERIFY(title);

    const QPointer<Snackbar> bar = showWarningSnackBar(message);
    QVERIFY(bar);
    // The bar is tested for null on each turn of the wait, because the handle clears itself if the
    // bar is deleted meanwhile.
    QTRY_VERIFY_WITH_TIMEOUT(bar && bar->isPresented() && bar->reveal() == 1.0, 30000);
    const QRect at = bar->geometry();
    QVERIFY2(host.rect().contains(at), qPrintable(QStringLiteral("the bar at %1,%2 %3x%4 leaves the %5x%6 window")
                                                      .arg(at.x())
                                                      .arg(at.y())
                                                      .arg(at.width())
                                                      .arg(at.height())
                                                      .arg(host.width())
                                                      .arg(host.height())));
    // All of it readable: its message at its whole height.
    auto *text = bar->findChild<QLabel *>(QStringLiteral("snackbarMessage"));
    QVERIFY(text);
    QCOMPARE(text->text(), message);
    // A wrapped label squeezed by its layout would be lower than the height its text needs at this
    // width. The long message of the distribution plans is the one most likely to show that.
    QVERIFY(text->height() >= text->heightForWidth(text->width()));
    // Clear of the title, over the dialog's body.
    const QRect titleAt(title->mapTo(&host, QPoint(0, 0)), title->size());
    // The title sits deeper in the card, so its corner was mapped to the window first; the bar's
    // rectangle is already in window coordinates.
    QVERIFY(!at.intersects(titleAt));
    const QRect card = handle->card()->geometry();
    // Asks for the bar's top left corner to lie on the card. Its other edges are bounded by the
    // window check above.
    QVERIFY2(card.contains(at.topLeft()), qPrintable(QStringLiteral("the bar at %1,%2, the card %3,%4 %5x%6")
                                                         .arg(at.x())
                                                         .arg(at.y())
                                                         .arg(card.x())
                                                         .arg(card.y())
                                                         .arg(card.width())
                                                         .arg(card.height())));
    // With a duration of a minute the bar would outlast the test, so it is closed by its handle
    // and its going is awaited.
    OverlayManager::instance().closeSnackbar(bar);
    QTRY_VERIFY(!OverlayManager::instance().currentSnackbar());
}

QTEST_MAIN(TestNoticesOverDialogs)
#include "tst_notices_over_dialogs.moc"
