// The one call path of the services against the fake back end: each kind of
// failure ends in one ServiceError with its kind, status and text, the
// operator is told exactly once, and the error says whether they were.

#include "app_fixture.h"
#include "task_runner.h"

#include "config/api.h"
#include "config/service_call.h"
#include "config/settings.h"
#include "utils/json.h"

#include <QRegularExpression>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

constexpr auto kPath = "/Probe/GetAll";

// A record with one required text, so that a reply can be malformed.
struct Probe
{
    QString name;

    static Probe fromJson(const boost::json::value &v)
    {
        return Probe{json::text(json::asObject(v, QStringLiteral("probe")), "name")};
    }
};

// Every failure of the call words its own text; a telling call shows one
// popup for it, a quiet one none.
CallRules probeRules(bool envelope, bool telling)
{
    CallRules rules;
    rules.envelope = envelope;
    rules.word = [telling](const CallFailure &failure) {
        const QString text = ServiceError::kindName(failure.kind) + QStringLiteral(" %1").arg(failure.status)
                             + (failure.reason.isEmpty() ? QString() : QStringLiteral(": ") + failure.reason);
        return CallWording{text, telling ? QStringLiteral("Told: ") + text : QString()};
    };
    return rules;
}

enum class Peer { Answer, Hang, Closed };

} // namespace

Q_DECLARE_METATYPE(CannedReply)
Q_DECLARE_METATYPE(Peer)
Q_DECLARE_METATYPE(ServiceError::Kind)

class TestServiceCall : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void failures_data();
    void failures();
    void aReadableReplyIsTheRecord();
    void theRequestGoesAsBuilt();
};

void TestServiceCall::failures_data()
{
    QTest::addColumn<Peer>("peer");
    QTest::addColumn<CannedReply>("reply");
    QTest::addColumn<bool>("envelope");
    QTest::addColumn<bool>("telling");
    QTest::addColumn<ServiceError::Kind>("kind");
    QTest::addColumn<int>("status"); // 0: none
    QTest::addColumn<QString>("text"); // a pattern
    QTest::addColumn<bool>("told");
    QTest::addColumn<QStringList>("dialogs");

    using K = ServiceError::Kind;
    const QStringList popup{QStringLiteral("errorPopup")};
    const QStringList apiDialog{QStringLiteral("apiErrorDialog")};
    const CannedReply ok = CannedReply::json(200, R"({"success":true,"name":"a"})");

    QTest::addRow("refused status") << Peer::Answer << CannedReply::json(404, R"({"errors":["x"]})") << false << true
                                    << K::Status << 404 << "^status 404$" << true << popup;
    QTest::addRow("refused status, quiet") << Peer::Answer << CannedReply::json(400, "{}") << false << false
                                           << K::Status << 400 << "^status 400$" << false << QStringList();
    QTest::addRow("server failure") << Peer::Answer << CannedReply::json(500, R"({"message":"Server error"})") << false
                                    << true << K::Status << 500 << "^The server answered with status 500\\.$" << true
                                    << apiDialog;
    QTest::addRow("no JSON") << Peer::Answer << CannedReply::text(200, "<html>") << false << true << K::Parse << 200
                             << "^parse 200: .+" << true << popup;
    QTest::addRow("no JSON, envelope") << Peer::Answer << CannedReply::text(200, "<html>") << true << true << K::Refused
                                       << 200 << "^refused 200: .+" << true << popup;
    QTest::addRow("envelope not an object") << Peer::Answer << CannedReply::json(200, "[]") << true << true
                                            << K::Refused << 200 << "^refused 200$" << true << popup;
    QTest::addRow("refused envelope") << Peer::Answer << CannedReply::json(200, R"({"success":false})") << true << true
                                      << K::Refused << 200 << "^refused 200$" << true << popup;
    QTest::addRow("refused envelope, quiet") << Peer::Answer << CannedReply::json(200, R"({"success":false})") << true
                                             << false << K::Refused << 200 << "^refused 200$" << false << QStringList();
    QTest::addRow("malformed record") << Peer::Answer << CannedReply::json(200, R"({"success":true,"name":7})") << true
                                      << true << K::Parse << 200 << "^parse 200: .*name.*" << true << popup;
    QTest::addRow("malformed record, quiet") << Peer::Answer << CannedReply::json(200, R"({"name":null})") << false
                                             << false << K::Parse << 200 << "^parse 200: .*name.*" << false
                                             << QStringList();
    QTest::addRow("session ended") << Peer::Answer << CannedReply::json(401, "{}") << false << true << K::Session << 401
                                   << "^Unauthorized! Please login again\\.$" << true << popup;
    QTest::addRow("time-out") << Peer::Hang << ok << false << true << K::Timeout << 0 << ".+" << true << apiDialog;
    QTest::addRow("network failure") << Peer::Closed << ok << false << true << K::Network << 0 << ".+" << true
                                     << apiDialog;
}

void TestServiceCall::failures()
{
    QFETCH(Peer, peer);
    QFETCH(CannedReply, reply);
    QFETCH(bool, envelope);
    QFETCH(bool, telling);
    QFETCH(ServiceError::Kind, kind);
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(bool, told);
    QFETCH(QStringList, dialogs);

    AppFixture app;
    switch (peer) {
    case Peer::Answer:
        app.backend().on("POST", kPath, reply);
        break;
    case Peer::Hang:
        app.backend().on("POST", kPath, CannedReply::neverAnswer());
        Api::instance().client().setTimeouts(200, 200);
        break;
    case Peer::Closed:
        qputenv("YARD_API_BASE_URL", QByteArray("http://127.0.0.1:") + QByteArray::number(closedPort()));
        Settings::reload();
        Api::rebuild();
        break;
    }

    std::optional<ServiceError> failure;
    try {
        runTask(service_call::fetch<Probe>(makeRequest("POST", QString::fromLatin1(kPath), {}, "{}"),
                                           probeRules(envelope, telling)));
    } catch (const ServiceError &e) {
        failure = e;
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind(), kind);
    QCOMPARE(failure->status(), status ? std::optional<int>(status) : std::nullopt);
    QVERIFY2(QRegularExpression(text).match(failure->text()).hasMatch(), qPrintable(failure->text()));
    QCOMPARE(failure->told(), told);
    // Exactly one notice when told, none otherwise.
    QCOMPARE(openDialogNames(), dialogs);
    if (dialogs == QStringList{QStringLiteral("errorPopup")})
        QCOMPARE(errorPopupMessages(), QStringList{kind == ServiceError::Kind::Session
                                                       ? failure->text()
                                                       : QStringLiteral("Told: ") + failure->text()});
}

void TestServiceCall::aReadableReplyIsTheRecord()
{
    AppFixture app;
    app.backend().on("POST", kPath, CannedReply::json(200, R"({"success":true,"name":"Ann"})"));
    const Probe probe = runTask(service_call::fetch<Probe>(
        makeRequest("POST", QString::fromLatin1(kPath), {}, "{}"), probeRules(true, true)));
    QCOMPARE(probe.name, QStringLiteral("Ann"));
    QVERIFY(openDialogNames().isEmpty());
}

void TestServiceCall::theRequestGoesAsBuilt()
{
    AppFixture app;
    app.backend().on("PUT", kPath, CannedReply::json(200, R"({"name":"a"})"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("100"));
    runTask(service_call::fetch<Probe>(
        makeRequest("PUT", QString::fromLatin1(kPath), query, R"({"b":1,"a":2.0})"), probeRules(false, true)));
    const auto sent = app.backend().lastRequestTo(QString::fromLatin1(kPath));
    QCOMPARE(sent.method, QByteArray("PUT"));
    QCOMPARE(sent.query.toString(), QStringLiteral("perPage=100"));
    QCOMPARE(sent.body, QByteArray(R"({"b":1,"a":2.0})"));
}

QTEST_MAIN(TestServiceCall)
#include "tst_service_call.moc"
