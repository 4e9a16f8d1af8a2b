// The gate section's controller against the fake back end: the look-up
// lists with their failures, the release references of the newest line,
// the driver search, the query of a single gate move as it goes on the wire,
// and the one home of the container sizes that the transload workspace and
// the distribution plans read.

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/terminal/terminal_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "utils/clock.h"
#include "utils/json.h"
#include "utils/launch.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Asks to() on every call rather than keeping a reference, so no helper holds on to a controller
// beyond the fixture that init() builds and cleanup() drops for each test.
TerminalController &terminalController()
{
    return TerminalController::to();
}

const QString kReferencesPath = QString::fromLatin1(TerminalService::kReferencesPath);
const QString kControllerDriverPath = QString::fromLatin1(TerminalService::kDriverSearchPath);

// Wraps one reference in the success/data envelope. The number is spliced in without escaping, so
// it must hold no quote or backslash.
QByteArray references(const QString &number)
{
    return R"({"success":true,"data":[{"referenceNumber":")" + number.toUtf8() + R"(","releaseType":"EXPORT"}]})";
}

// The driver sits two levels down, in data.userData. Id and company are spliced in unescaped; an
// empty id gives a well-formed reply that the search must still treat as no driver found.
QByteArray driverReply(const QByteArray &id, const QByteArray &company = "Gulf Dray")
{
    return R"({"success":true,"data":{"userData":{"id":")" + id + R"(","firstName":"Sam","lastName":"Ortiz",
        "phoneNumber":"555-0101","company":")" + company + R"(","companyCode":"GDR","companyId":"42"}}})";
}

// A reference without a number shows up as an empty string, so it still counts and an expected
// empty list means there are no references at all.
QStringList referenceNumbers()
{
    QStringList out;
    for (const MovingRefDatum &ref : terminalController().movingReference.value().data)
        out << ref.referenceNumber.value_or(QString());
    return out;
}

// Maps a look-up path to the size of the list it fills. Any path not named here falls through to
// the container sizes, so a further look-up needs a branch both here and in lookUp(), or the tests
// would measure the wrong list.
int listSize(const QString &path)
{
    TerminalController &c = terminalController();
    if (path == QLatin1String(TerminalService::kTruckingCompaniesPath))
        return int(c.truckingCompanies.value().size());
    if (path == QLatin1String(TerminalService::kShippingLinesPath))
        return int(c.shippingLines.value().size());
    if (path == QLatin1String(TerminalService::kContainerTerminalsPath))
        return int(c.containerTerminals.value().size());
    if (path == QLatin1String(TerminalService::kCustomersPath))
        return int(c.customers.value().size());
    return int(c.containerSizes.value().size());
}

// Not a coroutine itself: it picks the controller's method and hands back that method's task, so
// path is read only before the return. The branches must match those in listSize().
QCoro::Task<void> lookUp(const QString &path)
{
    TerminalController &c = terminalController();
    if (path == QLatin1String(TerminalService::kTruckingCompaniesPath))
        return c.getAllCompany();
    if (path == QLatin1String(TerminalService::kShippingLinesPath))
        return c.getShippingLines();
    if (path == QLatin1String(TerminalService::kContainerTerminalsPath))
        return c.getAllContainerTerminal();
    if (path == QLatin1String(TerminalService::kCustomersPath))
        return c.getAllCustomer();
    return c.getContainerSizes();
}

// Runs a look-up that may fail; answers whether it failed.
bool lookUpFails(const QString &path)
{
    try {
        // runTask() lets the exception that ends the task come out here. Only types derived from
        // std::exception count as a failed look-up; anything else would escape into the test.
        runTask(lookUp(path));
    } catch (const std::exception &) {
        return true;
    }
    return false;
}

} // namespace

// Each slot runs between init() and cleanup(), and a slot with a _data partner runs that way once
// per row. A test first sets canned replies on the fake back end, then drives the controller, then
// checks three things: the controller's state, the recorded requests and the error popups. Where
// order matters, queue() hands replies out one by one.
class TestTerminalController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void lookupsFillAndFail_data();
    void lookupsFillAndFail();
    void aReplyOfAnotherShapeNamesItsList_data();
    void aReplyOfAnotherShapeNamesItsList();

    void referencesOfAnEmptyLineAreEmptiedAndNothingIsSent();
    void aLineOfBlanksIsSent();
    void theNewestLineWins();
    void aFailedReferenceLoadLeavesNoReferences();

    void driverSearch_data();
    void driverSearch();
    void anOlderDriverReplyIsDropped();

    void aSingleMoveQueryAsSent();

    void theWorkspaceReadsTheOneSizeList();
    void signOutForgetsTheLists();

private:
    // Dereferences m_app, so it may be called only after init() has built the fixture and before
    // cleanup() resets it.
    FakeBackend &backend() { return m_app->backend(); }
    std::unique_ptr<AppFixture> m_app;
};

void TestTerminalController::init()
{
    m_app = std::make_unique<AppFixture>();
}

void TestTerminalController::cleanup()
{
    // A delayed reply may still be on its way when a test ends. It is waited for while the back
    // end and the controllers still exist, because the fixture goes away below.
    QTRY_COMPARE(backend().pendingCount(), 0);
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestTerminalController::lookupsFillAndFail_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("list");
    QTest::addColumn<QString>("popup");

    // Serves four of the look-ups. It holds two entries to match the size the test expects, and
    // the second has no companyCode, so a missing code must not fail the list.
    const QByteArray companies = R"([{"value":1,"label":"A","companyCode":"A"},{"value":2,"label":"B"}])";
    QTest::addRow("trucking companies") << TerminalService::kTruckingCompaniesPath << companies
                                        << "Failed to load data /CRMCompany/GetAllCompanyTypesSelect/drayageProvider";
    QTest::addRow("shipping lines") << TerminalService::kShippingLinesPath << companies
                                    << "Failed to load shipping Line data";
    QTest::addRow("container terminals") << TerminalService::kContainerTerminalsPath << companies
                                         << "Failed to load containerTerminal data";
    QTest::addRow("customers") << TerminalService::kCustomersPath << companies << "Failed to load allCustomer data";
    // The sizes need a list of their own, since their entries are told apart by type and named by
    // id rather than by value and label.
    QTest::addRow("container sizes")
        << TerminalService::kContainerSizesPath
        << QByteArray(R"([{"type":"ContainerSize","id":"40HC"},{"type":"ContainerSize","id":"20SD"}])")
        << "Failed to load containerSize data";
}

void TestTerminalController::lookupsFillAndFail()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, list);
    QFETCH(QString, popup);

    backend().on("GET", path, CannedReply::json(200, list));
    QVERIFY(!lookUpFails(path));
    QCOMPARE(listSize(path), 2);
    // Only the size look-up has its query checked: it has to ask for the one type it accepts.
    if (path == QLatin1String(TerminalService::kContainerSizesPath))
        QCOMPARE(backend().lastRequestTo(path).query.toString(), QStringLiteral("type=ContainerSize"));

    // A status other than 200, a 201 among them, fails with the list's popup
    // and leaves the earlier list.
    for (const int status : {201, 404}) {
        // The body is a valid empty list on purpose. If the status were ignored, the list would be
        // replaced and its size would drop from 2 to 0.
        backend().on("GET", path, CannedReply::json(status, "[]"));
        QVERIFY(lookUpFails(path));
        QTRY_COMPARE(errorPopupMessages(), QStringList{popup});
        // Closes the popup of the 201 round, so that the 404 round is compared with its own
        // message only.
        AppFixture::closeOverlays();
        QCOMPARE(listSize(path), 2);
    }
}

void TestTerminalController::aReplyOfAnotherShapeNamesItsList_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("popup");

    // The first entry is good and the second is not: one entry of another type makes the whole
    // list fail instead of being skipped.
    QTest::addRow("a size of another kind") << TerminalService::kContainerSizesPath
                                            << QByteArray(R"([{"type":"ContainerSize","id":"40HC"},{"type":"HoldReason"}])")
                                            << "Container sizes could not be loaded";
    // These look-ups expect the list at the top level, so an envelope is the wrong shape here,
    // while for the references below a bare list is.
    QTest::addRow("companies in an envelope") << TerminalService::kTruckingCompaniesPath
                                              << QByteArray(R"({"data":[]})") << "Trucking companies could not be loaded";
    QTest::addRow("a customer with a number for a name") << TerminalService::kCustomersPath
                                                         << QByteArray(R"([{"companyName":5}])")
                                                         << "Customers could not be loaded";
    QTest::addRow("lines that are no JSON") << TerminalService::kShippingLinesPath << QByteArray("[{")
                                            << "Shipping lines could not be loaded";
    QTest::addRow("terminals as text") << TerminalService::kContainerTerminalsPath << QByteArray(R"("none")")
                                       << "Container terminals could not be loaded";
    QTest::addRow("references as a list") << TerminalService::kReferencesPath << QByteArray("[]")
                                          << "Release references could not be loaded";
}

// All replies carry status 200, so the failure comes from reading the body. That has its own
// wording, "could not be loaded", apart from the "Failed to load" texts that a bad status gives.
void TestTerminalController::aReplyOfAnotherShapeNamesItsList()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, reply);
    QFETCH(QString, popup);
    if (path == kReferencesPath) {
        // The references go at once, whatever the reply: the popup says so.
        backend().on("POST", path, CannedReply::json(200, references("R-1")));
        // Fills the list with R-1 first; otherwise the empty list checked below would prove
        // nothing about clearing.
        runTask(terminalController().getReference(QStringLiteral("MSC")));
        backend().on("POST", path, CannedReply::json(200, reply));
        QVERIFY_THROWS_EXCEPTION(std::exception, runTask(terminalController().getReference(QStringLiteral("CMA"))));
        QCOMPARE(referenceNumbers(), QStringList());
        QTRY_COMPARE(errorPopupMessages(), QStringList{popup});
        return;
    }
    // Seeds one entry in a shape the look-up accepts; the sizes need the matching type, the others
    // do with a label alone.
    backend().on("GET", path,
                 CannedReply::json(200, path == QLatin1String(TerminalService::kContainerSizesPath)
                                            ? R"([{"type":"ContainerSize","id":"45HC"}])"
                                            : R"([{"label":"kept"}])"));
    QVERIFY(!lookUpFails(path));
    backend().on("GET", path, CannedReply::json(200, reply));
    QVERIFY(lookUpFails(path));
    // The earlier list stays, and the operator is told which one is old.
    QCOMPARE(listSize(path), 1);
    QTRY_COMPARE(errorPopupMessages(), QStringList{popup});
}

void TestTerminalController::referencesOfAnEmptyLineAreEmptiedAndNothingIsSent()
{
    backend().on("POST", kReferencesPath, CannedReply::json(200, references("R-1")));
    runTask(terminalController().getReference(QStringLiteral("MSC")));
    QCOMPARE(referenceNumbers(), QStringList{"R-1"});
    const RecordedRequest sent = backend().lastRequestTo(kReferencesPath);
    QCOMPARE(sent.query.toString(), QStringLiteral("perPage=1000"));
    // Compared byte for byte, so the order of the keys and the absence of blanks are part of the
    // check.
    QCOMPARE(sent.body, QByteArray(R"({"type":"RELEASE","SSLineCode":"MSC"})"));

    // A null string counts as an empty line. The count stays at 1 because the list is emptied
    // without a second request.
    runTask(terminalController().getReference(QString()));
    QCOMPARE(backend().count(kReferencesPath), 1);
    QCOMPARE(terminalController().movingReference.value(), MovingReference::emptied());
}

// Unlike the trucking texts of a gate move, the line code is not trimmed: two blanks are not empty
// and go out as they are. The reply has no data member, which reads as no references and not as a
// failure.
void TestTerminalController::aLineOfBlanksIsSent()
{
    backend().on("POST", kReferencesPath, CannedReply::json(200, R"({"success":true})"));
    runTask(terminalController().getReference(QStringLiteral("  ")));
    QCOMPARE(backend().lastRequestTo(kReferencesPath).body, QByteArray(R"({"type":"RELEASE","SSLineCode":"  "})"));
    QCOMPARE(referenceNumbers(), QStringList());
}

void TestTerminalController::theNewestLineWins()
{
    CannedReply late = CannedReply::json(200, references("OLD"));
    late.delayMs = 400;
    // Queued replies are used in the order of the requests, so the first request gets OLD after
    // 400 ms and the second gets NEW at once.
    backend().queue("POST", kReferencesPath, late);
    backend().queue("POST", kReferencesPath, CannedReply::json(200, references("NEW")));
    launch(terminalController().getReference(QStringLiteral("MSC")), QStringLiteral("first line"));
    // Waits until the first request has reached the back end. Without this the second call could
    // be served first and take the late reply, which would swap the two roles.
    QTRY_COMPARE(backend().count(kReferencesPath), 1);
    runTask(terminalController().getReference(QStringLiteral("CMA")));
    QCOMPARE(referenceNumbers(), QStringList{"NEW"});
    // The reply for the earlier line arrives last and is dropped.
    QTRY_COMPARE(backend().pendingCount(), 0);
    // One more turn of the event loop lets the coroutine that waits for the late reply run on
    // before the list is checked.
    QTest::qWait(0);
    QCOMPARE(referenceNumbers(), QStringList{"NEW"});
    // Dropping the older reply must also leave the busy state settled, although two loads
    // overlapped.
    QVERIFY(!terminalController().movingReference.isBusy());
}

void TestTerminalController::aFailedReferenceLoadLeavesNoReferences()
{
    backend().on("POST", kReferencesPath, CannedReply::json(200, references("R-1")));
    runTask(terminalController().getReference(QStringLiteral("MSC")));
    backend().on("POST", kReferencesPath, CannedReply::json(400, "{}"));
    // The opposite of the look-ups, which keep their earlier list on failure: R-1 belonged to MSC
    // and must not stay on show once CMA has been asked for.
    QVERIFY_THROWS_EXCEPTION(std::exception, runTask(terminalController().getReference(QStringLiteral("CMA"))));
    QTRY_COMPARE(errorPopupMessages(), QStringList{"Failed to load MovingReference data"});
    QCOMPARE(referenceNumbers(), QStringList());
}

// The column "sent" tells whether a request may go out at all; an empty "found" means that no
// driver may be selected afterwards.
void TestTerminalController::driverSearch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("popup");

    QTest::addRow("a driver found") << "5550101" << CannedReply::json(200, driverReply("drv-1")) << true << "drv-1"
                                    << "";
    // A good reply stands ready, so finding nothing shows that the short text stopped the search.
    // Three characters are enough, as the "555" in anOlderDriverReplyIsDropped() goes out.
    QTest::addRow("two characters send nothing") << "55" << CannedReply::json(200, driverReply("drv-1")) << false
                                                 << "" << "";
    QTest::addRow("a driver with an empty id") << "5550101" << CannedReply::json(200, driverReply("")) << true << ""
                                               << "";
    QTest::addRow("a reply without a driver") << "5550101" << CannedReply::json(200, R"({"success":true,"data":{}})")
                                              << true << "" << "";
    // The refused search reports through a popup and still returns a user without an id. It does
    // not throw, unlike a refused look-up.
    QTest::addRow("a refused search") << "5550101" << CannedReply::json(404, "{}") << true << ""
                                      << "Failed to load data /Auth/TerminalAccess";
}

void TestTerminalController::driverSearch()
{
    QFETCH(QString, text);
    QFETCH(CannedReply, reply);
    QFETCH(bool, sent);
    QFETCH(QString, found);
    QFETCH(QString, popup);

    // A driver found earlier is forgotten by any change of the search.
    backend().on("POST", kControllerDriverPath, CannedReply::json(200, driverReply("drv-0")));
    runTask(terminalController().driverSearchKeyOnChanged(QStringLiteral("earlier")));
    QVERIFY(terminalController().isDriverSelected.value());
    // Drops the record of the first search, so that the count below is 0 or 1 for the searched
    // text alone.
    backend().clearRequests();

    backend().on("POST", kControllerDriverPath, reply);
    const User user = runTask(terminalController().driverSearchKeyOnChanged(text));
    QCOMPARE(backend().count(kControllerDriverPath), sent ? 1 : 0);
    if (sent)
        QCOMPARE(backend().lastRequestTo(kControllerDriverPath).body, R"({"searchKey":")" + text.toUtf8() + "\"}");
    QCOMPARE(user.id.value_or(QString()), found);
    // The returned user, the selected flag and the stored driver must agree in every row; an empty
    // id counts as not selected even though the reply was a success.
    QCOMPARE(terminalController().isDriverSelected.value(), !found.isEmpty());
    QCOMPARE(terminalController().driver.value().id.value_or(QString()), found);
    QTRY_COMPARE(errorPopupMessages(), popup.isEmpty() ? QStringList() : QStringList{popup});
}

void TestTerminalController::anOlderDriverReplyIsDropped()
{
    CannedReply late = CannedReply::json(200, driverReply("drv-old"));
    late.delayMs = 400;
    backend().queue("POST", kControllerDriverPath, late);
    backend().queue("POST", kControllerDriverPath, CannedReply::json(200, driverReply("drv-new")));
    // The search yields a User, so a small coroutine wraps it into the void task that launch() is
    // given here. The lambda captures nothing, which matters: the closure is gone after this
    // statement, while the coroutine is still waiting for its reply.
    launch(
        []() -> QCoro::Task<void> {
            const User older = co_await terminalController().driverSearchKeyOnChanged(QStringLiteral("555"));
            Q_UNUSED(older);
        }(),
        QStringLiteral("older search"));
    // The older search has to be on the wire before the newer one starts, or the queue would give
    // it the fast reply.
    QTRY_COMPARE(backend().count(kControllerDriverPath), 1);
    runTask(terminalController().driverSearchKeyOnChanged(QStringLiteral("5550")));
    QTRY_COMPARE(backend().pendingCount(), 0);
    QTest::qWait(0);
    QCOMPARE(terminalController().driver.value().id.value_or(QString()), QStringLiteral("drv-new"));
}

void TestTerminalController::aSingleMoveQueryAsSent()
{
    // Missing locations go as empty keys; trucking texts are trimmed and left
    // out when empty; delimiters inside a value are escaped, blanks are "+";
    // a "%" is a percent sign, also before two hexadecimal digits.
    const ClockOverride clock(QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9), Qt::UTC));
    const QString path = QStringLiteral("/Ingate/IngateSingleLoadedContainer");
    backend().on("POST", path, CannedReply::json(200, R"({"success":true})"));
    // The company code is only blanks, so its key disappears from the query, while the absent
    // locations stay as empty keys. The name loses its outer blanks and becomes
    // A%26B%2BC%3DD%3A+1.
    const json::value formData = json::parse(R"({"containerStatus":"LOADED","trucking":{"companyCode":"  ",
        "companyName":" A&B+C=D: 1 ","truckNumber":"T%4112"},"container":{"equipmentNumber":"MSCU1"}})");
    QVERIFY(runTask(terminalController().submitTerminalOperation(formData.as_object(), false, QStringLiteral("INGATE"),
                                                                 QStringLiteral("CONTAINER"))));
    const RecordedRequest sent = backend().lastRequestTo(path);
    // Checks the raw query because the escaping itself is under test. T%4112 must go out as
    // T%254112; sent unescaped, a server would decode %41 and read TA12.
    QCOMPARE(sent.rawQuery, QByteArray("movementDate=2025-03-07+14%3A05%3A09&fromLocation=&toLocation="
                                       "&truckingCompanyName=A%26B%2BC%3DD%3A+1&truckNumber=T%254112"));
    // Only the container object forms the body; the status and the trucking data are not repeated
    // in it.
    QCOMPARE(sent.body, QByteArray(R"({"equipmentNumber":"MSCU1"})"));

    // A truck move sends no trucking query, whatever the form data holds.
    const QString truckPath = QStringLiteral("/Outgate/OutgateTruck");
    backend().on("POST", truckPath, CannedReply::json(200, R"({"success":true})"));
    const json::value truckData = json::parse(R"({"fromLocation":"EAST PIER","trucking":{"companyCode":"GDR",
        "truckNumber":"T1"},"truck":{"equipmentNumber":"TRK 7"}})");
    QVERIFY(runTask(terminalController().submitTerminalOperation(truckData.as_object(), false,
                                                                 QStringLiteral("OUTGATE"), QStringLiteral("TRUCK"))));
    // The trucking keys are left out although the form data holds them, and so is toLocation,
    // which a container move sends even when empty.
    QCOMPARE(backend().lastRequestTo(truckPath).rawQuery,
             QByteArray("movementDate=2025-03-07+14%3A05%3A09&fromLocation=EAST+PIER"));
}

// Drives the look-up through the transload workspace and then reads both controllers: a single
// request must fill the terminal controller's list and the workspace's list of ids.
void TestTerminalController::theWorkspaceReadsTheOneSizeList()
{
    const QString path = QString::fromLatin1(TerminalService::kContainerSizesPath);
    backend().on("GET", path, CannedReply::json(200, R"([{"type":"ContainerSize","id":"45HC","name":"45' HC"},
        {"type":"ContainerSize","name":"no id"}])"));
    InboundTransloadController &workspace = InboundTransloadController::to();
    runTask(workspace.getContainerSizes());
    QCOMPARE(backend().count(path), 1);
    // The entry without an id becomes an empty string rather than being dropped, so both lists
    // have two entries.
    QCOMPARE(workspace.containerSizes.value(), (QStringList{"45HC", ""}));
    QCOMPARE(terminalController().containerSizes.value().size(), std::size_t(2));

    // A failed look-up keeps both.
    backend().on("GET", path, CannedReply::json(500, "{}"));
    // Here the failure does not come out of the task: the workspace's look-up ends normally on a
    // 500, whereas the terminal controller's own look-ups throw on a bad status.
    runTask(workspace.getContainerSizes());
    QCOMPARE(workspace.containerSizes.value(), (QStringList{"45HC", ""}));
    QCOMPARE(terminalController().containerSizes.value().size(), std::size_t(2));
}

void TestTerminalController::signOutForgetsTheLists()
{
    backend().on("GET", QString::fromLatin1(TerminalService::kShippingLinesPath),
                 CannedReply::json(200, R"([{"companyCode":"MSC"}])"));
    runTask(terminalController().getShippingLines());
    backend().on("POST", kControllerDriverPath, CannedReply::json(200, driverReply("drv-1")));
    // The text field is set by hand, because the search takes its text as an argument and the test
    // needs something in the field for the sign-out to clear.
    terminalController().driverSearchController.setText(QStringLiteral("5550101"));
    runTask(terminalController().driverSearchKeyOnChanged(QStringLiteral("5550101")));
    // By now a list, a found driver and the search text are all filled, so each check below fails
    // if its part is left out of the reset.
    terminalController().resetForSignOut();
    QVERIFY(terminalController().shippingLines.value().empty());
    QVERIFY(!terminalController().isDriverSelected.value());
    QVERIFY(terminalController().driver.value().isEmpty());
    QCOMPARE(terminalController().driverSearchController.text(), QString());
}

// Supplies main() with the application object and event loop that the tests wait on. The moc
// output is included after it because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_MAIN(TestTerminalController)
#include "tst_terminal_controller.moc"
