// The "Container" tab when the server refuses its list: the error popup
// names the server's reason, and the tab shows why it lists nothing (never
// "no data"), until a pull brings the containers.

#include "app_fixture.h"
#include "transload_fixture.h"

#include "controller/transload/inbound_transload_controller.h"
#include "services/transload/transload_service.h"
#include "widgets/lists/list_panel.h"
#include "widgets/transload/transload_containers_view.h"

#include <QLabel>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Runs the container cards view against a fake back end whose reply for the outbound list is
// swapped between steps. Every data row walks one path: an empty list first, then a refusal
// fetched by a restart, then a one-container list fetched by a panel refresh. The view's state
// string is what each step waits on, going from empty to failed to cards. Rows differ just in the
// refusal, the exact popup text and the text the failure label must contain.
const QString kRefusedOutboundPath = QString::fromLatin1(TransloadService::kOutboundEquipmentPath);

} // namespace

class TestContainerListRefusals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aRefusedListNamesItsReason_data();
    void aRefusedListNamesItsReason();

private:
    std::unique_ptr<AppFixture> m_app;
};

void TestContainerListRefusals::init()
{
    m_app = std::make_unique<AppFixture>();
    enterInboundWorkspace(m_app->backend());
}

void TestContainerListRefusals::cleanup()
{
    // Requests still under way are waited for first, because the overlays and then m_app are torn
    // down right after.
    QTRY_COMPARE(m_app->backend().pendingCount(), 0);
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestContainerListRefusals::aRefusedListNamesItsReason_data()
{
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QString>("shown"); // what the tab shows in place of the cards

    // The popup is this text, plus a colon and the server's errors when it sent some. The label
    // follows the status instead: a 400 shows its code even with errors, while a 200 with success
    // false shows the error itself.
    const QString card = QStringLiteral("Failed to load data ") + kRefusedOutboundPath;
    const QString closed = QStringLiteral("Booking BK-1 is closed");
    QTest::addRow("refused status with the server's errors")
        << CannedReply::json(400, R"({"success":false,"errors":["Booking BK-1 is closed"]})") << card + ": " + closed
        << QStringLiteral("Failed to load data, status code: 400");
    QTest::addRow("refused status without errors")
        << CannedReply::json(404, R"({"success":false})") << card << QStringLiteral("Failed to load data, status code: 404");
    QTest::addRow("success false with the server's errors")
        << CannedReply::json(200, R"({"success":false,"errors":["Booking BK-1 is closed"],"data":[]})")
        << card + ": " + closed << closed;
    const QString unnamed = QStringLiteral("The server did not carry out the request (success: false).");
    QTest::addRow("success false without errors")
        << CannedReply::json(200, R"({"success":false,"data":[]})") << card + ": " + unnamed << unnamed;
}

void TestContainerListRefusals::aRefusedListNamesItsReason()
{
    QFETCH(CannedReply, reply);
    QFETCH(QString, popup);
    QFETCH(QString, shown);
    FakeBackend &backend = m_app->backend();
    // The booking had no container at first: the tab showed the animation.
    backend.on("POST", kRefusedOutboundPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    CardViewTransloadContainers view(nullptr, [] {});
    view.resize(900, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_COMPARE(view.state(), QStringLiteral("empty"));

    backend.on("POST", kRefusedOutboundPath, reply);
    view.restart();
    QTRY_COMPARE(view.state(), QStringLiteral("failed"));
    // The whole list is compared, so a second popup for the same refusal would fail the row.
    QTRY_COMPARE(errorPopupMessages(), QStringList{popup});
    auto *failure = view.findChild<QLabel *>(QStringLiteral("listPanelFailure"));
    QVERIFY(failure && failure->isVisible());
    QVERIFY2(failure->text().contains(shown), qPrintable(failure->text()));
    // The label may be absent or just hidden; both count as not claiming an empty list.
    auto *none = view.findChild<QLabel *>(QStringLiteral("containersNone"));
    QVERIFY(!none || !none->isVisible());

    // A pull asks again, and the containers come.
    AppFixture::closeOverlays();
    backend.on("POST", kRefusedOutboundPath,
               CannedReply::json(200, R"({"success":true,"data":[{"equipmentId":"o1","equipmentNumber":"MSCU1"}]})"));
    view.panel()->refresh();
    QTRY_COMPARE(view.state(), QStringLiteral("cards"));
    QCOMPARE(cardTitles(view.grid()), QStringList{"MSCU1"});
    // The same label pointer is read again, so the view has to hide the label on success rather
    // than delete it.
    QVERIFY(!failure->isVisible());
}

QTEST_MAIN(TestContainerListRefusals)
#include "tst_container_list_refusals.moc"
