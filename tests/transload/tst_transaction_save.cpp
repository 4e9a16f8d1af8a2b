// The save of one transaction against the fake back end: which paths go
// out, what the operator is told for each answer, and what the caller gets.

#include "core_fixture.h"
#include "task_runner.h"

#include "net/service_error.h"
#include "services/transload/transload_service.h"

#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// A small transaction; the body is its JSON text.
AddTransactionModel transaction()
{
    // Fields not set here keep their defaults. The body check builds a second transaction to
    // compare with, so each call must give the same content.
    AddTransactionModel m;
    m.transloadOrderId = QStringLiteral("to-1");
    m.amount = JsonNumber::whole(40);
    return m;
}
const QByteArray kSaved = R"({"success":true,"errors":[],"data":null})";

// What the call ended in: "" when it completed, else the failure's text.
QString outcome(QString mode, QString type)
{
    // Only a ServiceError becomes text; other exceptions pass through. Callers tell success from
    // failure by emptiness alone, which works as long as a ServiceError carries a text.
    try {
        runTask(TransloadService::saveTransaction(transaction(), std::move(mode), std::move(type)));
        return QString();
    } catch (const ServiceError &e) {
        return e.text();
    }
}

} // namespace

// Each case makes its own CoreFixture, so requests and notices start empty for every row and no
// init() or cleanup() is needed. The cases follow a save from the path check, through the request,
// to the notice shown and the exception thrown.
class TestTransactionSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sendsAllowedPaths_data();
    void sendsAllowedPaths();
    void refusesOtherPaths_data();
    void refusesOtherPaths();
    void tellsEachRefusal_data();
    void tellsEachRefusal();
    void serverFailureIsTheClients();
};

// Crosses three modes with three types into nine rows, named after the path they end in, such as
// "IntoStorage/Bag".
void TestTransactionSave::sendsAllowedPaths_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("type");
    for (const char *mode : {"IntoStorage", "FromInbound", "FromStorage"})
        for (const char *type : {"Bag", "Bgr", "Blk"})
            QTest::addRow("%s/%s", mode, type) << QString::fromLatin1(mode) << QString::fromLatin1(type);
}

void TestTransactionSave::sendsAllowedPaths()
{
    QFETCH(QString, mode);
    QFETCH(QString, type);
    CoreFixture core;
    // The path is spelled out here instead of being taken from the service, so the case checks how
    // the service joins mode and type: FromInbound and Bag must give ".../FromInbound/Bag".
    const QString path = QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/") + mode + '/' + type;
    core.backend().on("PUT", path, CannedReply::json(200, kSaved));

    QCOMPARE(outcome(mode, type), QString());

    QCOMPARE(core.backend().requests().size(), 1);
    const RecordedRequest sent = core.backend().lastRequestTo(path);
    QCOMPARE(sent.method, QByteArray("PUT"));
    // Compares the whole body with a fresh transaction turned to JSON by the same function, so a
    // field changed or dropped on the way out fails the case.
    QCOMPARE(sent.body, addTransactionModelToJson(transaction()));
    QVERIFY(sent.header("content-type").startsWith("application/json"));
    QCOMPARE(sent.header("authorization"), QByteArray("Bearer ") + CoreFixture::kAccessToken);
    // The full list is compared: one notice, of kind "success", and nothing beside it.
    QCOMPARE(core.notices(), QStringList{QStringLiteral("success: Transaction Saved")});
}

// The allowed words are matched exactly, case included, so "BAG" and "bag" are refused although
// "Bag" goes out. The last two rows start or end with an allowed word and carry extra path or
// query text, which a check by prefix would let through.
void TestTransactionSave::refusesOtherPaths_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("type");
    QTest::addRow("type as the server writes it") << "FromInbound" << "BAG";
    QTest::addRow("lower-case type") << "FromInbound" << "bag";
    QTest::addRow("unknown mode") << "ToMars" << "Bag";
    QTest::addRow("lower-case mode") << "frominbound" << "Bag";
    QTest::addRow("empty type") << "FromInbound" << "";
    QTest::addRow("empty mode") << "" << "Blk";
    QTest::addRow("path in the type") << "FromInbound" << "Bag/../../Auth/Logout";
    QTest::addRow("query in the mode") << "FromInbound?x=1" << "Bag";
}

void TestTransactionSave::refusesOtherPaths()
{
    QFETCH(QString, mode);
    QFETCH(QString, type);
    CoreFixture core;
    // A valid path is answered with success, so a value quietly corrected to it, such as "bag" to
    // "Bag", would complete and fail the case instead of looking like a refusal.
    core.backend().on("*", QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/FromInbound/Bag"),
                      CannedReply::json(200, kSaved));

    QVERIFY(!outcome(mode, type).isEmpty());

    // The refusal has to come before the network: an error after a request went out would still
    // fail here.
    QVERIFY(core.backend().requests().isEmpty());
    QCOMPARE(core.noticeKinds(), QStringList{QStringLiteral("error")});
}

// The exception's text depends only on the status. The notice depends on the body: the errors are
// joined inside brackets, so A and B give "[A, B]", and a refusal without errors gives "null".
void TestTransactionSave::tellsEachRefusal_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<QString>("failure");

    QTest::addRow("400 with two errors")
        << 400 << QByteArray(R"({"success":false,"errors":["A","B"]})")
        << QStringList{R"(error: Failed: "[A, B]")"} << "Failed to save data, status code: 400";
    QTest::addRow("200 with success false")
        << 200 << QByteArray(R"({"success":false,"errors":["Container is full"]})")
        << QStringList{R"(error: Failed: "[Container is full]")"} << "Failed to save data, status code: 200";
    QTest::addRow("404 without errors") << 404 << QByteArray(R"({"success":false})")
                                        << QStringList{R"(error: Failed: "null")"}
                                        << "Failed to save data, status code: 404";
    QTest::addRow("409 with an empty body") << 409 << QByteArray() << QStringList{R"(error: Failed: "null")"}
                                            << "Failed to save data, status code: 409";
    // With status 200 only a boolean false in `success` brings a notice. Here the field is absent,
    // so the error "A" isn't shown, yet the save still fails.
    QTest::addRow("200 without success") << 200 << QByteArray(R"({"errors":["A"]})") << QStringList{}
                                         << "Failed to save data, status code: 200";
    // The text "true" is not the boolean true, so this doesn't count as saved; it isn't false
    // either, so no notice appears.
    QTest::addRow("200 with success as text") << 200 << QByteArray(R"({"success":"true"})") << QStringList{}
                                              << "Failed to save data, status code: 200";
    QTest::addRow("200 that is no JSON") << 200 << QByteArray("saved") << QStringList{}
                                         << "Failed to save data, status code: 200";
}

void TestTransactionSave::tellsEachRefusal()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, notices);
    QFETCH(QString, failure);
    CoreFixture core;
    const QString path = QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/FromStorage/Blk");
    core.backend().on("PUT", path, CannedReply::json(status, reply));

    // An allowed pair, so the request really goes out and the failure comes from the reply, not
    // from the path check.
    QCOMPARE(outcome(QStringLiteral("FromStorage"), QStringLiteral("Blk")), failure);

    // One request even for a refusal: the save isn't repeated.
    QCOMPARE(core.backend().count(path), 1);
    QCOMPARE(core.notices(), notices);
}

// Sends an allowed pair, so the failure can only come from the reply.
void TestTransactionSave::serverFailureIsTheClients()
{
    // A 500 is the API client's: its own dialog, no popup of the save's.
    CoreFixture core;
    const QString path = QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/FromInbound/Bgr");
    core.backend().on("PUT", path, CannedReply::json(500, R"({"success":false,"errors":["boom"]})"));

    // Checks only that there is a failure text, not its wording.
    QVERIFY(!outcome(QStringLiteral("FromInbound"), QStringLiteral("Bgr")).isEmpty());

    // The whole list is compared, so an "error" notice for "boom" beside the client's own would
    // fail the case.
    QCOMPARE(core.noticeKinds(), QStringList{QStringLiteral("apiError")});
}

QTEST_MAIN(TestTransactionSave)
#include "tst_transaction_save.moc"
