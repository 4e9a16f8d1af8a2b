// The Transload screen on narrow windows: nothing is cut off at the right.
// Where the line is too short, the badges and the search box go under the
// main tabs, and the requirement tabs narrow.

#include "app_fixture.h"
#include "transload_fixture.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"
#include "view/task_list/inbound/transload_screen.h"

#include <QScrollArea>
#include <QTabBar>
#include <QTest>

using namespace yard;
using namespace yard::test;

// init() and cleanup() run around each data row, so both widths get a fixture of their own with
// the canned replies registered anew.
class TestTransloadScreenWidths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void nothingCutOff_data();
    void nothingCutOff();

private:
    // Released in cleanup(). The screen is a local of the test function, so it is gone before the
    // fixture it talks to.
    std::unique_ptr<AppFixture> m_app;
};

void TestTransloadScreenWidths::init()
{
    m_app = std::make_unique<AppFixture>();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    registerEmptyTaskLists(m_app->backend());
    // A successful reply without entries: the layout is measured with empty lists, so no row of
    // data can widen it.
    const QByteArray empty = R"({"success":true,"data":[]})";
    m_app->backend().on("POST", QString::fromLatin1(TransloadService::kOutboundEquipmentPath),
                        CannedReply::json(200, empty));
    m_app->backend().on("POST", QString::fromLatin1(TransloadService::kTransactionPath), CannedReply::json(200, empty));
}

void TestTransloadScreenWidths::cleanup()
{
    // Overlays are closed while the application objects behind them still exist; the fixture goes
    // afterwards.
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestTransloadScreenWidths::nothingCutOff_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("stacked");
    QTest::addRow("wide: one line") << 1280 << false;
    QTest::addRow("under 1000 px: the badges under the tabs") << 860 << true;
}

void TestTransloadScreenWidths::nothingCutOff()
{
    QFETCH(int, width);
    QFETCH(bool, stacked);
    auto &li = LoadingInstructionController::to();
    // The selection goes into the controller before the screen is built, because the screen's
    // constructor gets only an empty storage record and no instruction.
    li.selectionType = LoadingInstructionController::InsSelectionType::storage;
    // The requirement flags are all true, so the requirement tabs are measured with a full set and
    // not with a short one that would fit anyway.
    li.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(json::parse(
        R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","transloadType":"BAG","palletRequired":true,
            "tagRequired":true,"qualityAssuranceRequired":true,"additionalServiceRequired":true,
            "dunnageServiceRequired":true,"packagingRequired":true})"));
    Bookings booking = Bookings::empty();
    booking.id = QStringLiteral("bk-1");
    li.selectedBooking = booking;

    TransloadScreen screen{LoadingTaskRecord(StorageDatum{})};
    screen.resize(width, 800);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    // The tabs come a turn after the rest of the screen.
    QTRY_VERIFY(screen.findChild<QTabBar *>(QStringLiteral("transloadMainTabBar")));
    auto *scroll = screen.findChild<QScrollArea *>(QStringLiteral("transloadScroll"));
    QVERIFY(scroll);
    QTRY_VERIFY(scroll->widget()->width() <= scroll->viewport()->width());
    // A widget can be squeezed to the viewport's width while its contents need more. The minimum
    // size hint shows that need.
    QVERIFY(scroll->widget()->minimumSizeHint().width() <= scroll->viewport()->width());

    auto *requirements = screen.findChild<QTabBar *>(QStringLiteral("requirementTabBar"));
    QVERIFY(requirements);
    // right() is the last column inside the rectangle, hence the strict comparison: in a viewport
    // 860 wide the last visible column is 859.
    QVERIFY(requirements->geometry().right() < scroll->viewport()->width());
    auto *tabs = screen.findChild<QTabBar *>(QStringLiteral("transloadMainTabBar"));
    auto *tools = screen.findChild<QWidget *>(QStringLiteral("transloadMainTabsTools"));
    QVERIFY(tabs && tools);
    // One comparison covers both rows. If the tabs have y 0 and height 40, bottom() is 39: tools
    // at y 40 count as stacked, tools at y 5 do not.
    QTRY_COMPARE(tools->y() >= tabs->geometry().bottom(), stacked);
    const QPoint toolsRight = tools->mapTo(scroll->viewport(), QPoint(tools->width(), 0));
    // This point lies one past the last column of the tools, so here it may equal the viewport's
    // width.
    QVERIFY(toolsRight.x() <= scroll->viewport()->width());
}

QTEST_MAIN(TestTransloadScreenWidths)
#include "tst_transload_screen_widths.moc"
