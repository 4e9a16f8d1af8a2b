/*
 * Checks the limits the HTTP clients set on what a server can make them do: where a redirect may
 * lead, how many bytes a reply may have, how long it may take, and how much of it reaches the
 * console and the operator. Some tests use the fixture's canned replies, others a loopback peer
 * that misbehaves on the wire. Such a peer has to exist before EnvSetting puts its address into
 * the environment and rebuilds the client; the call comes after that. Data tables run the same
 * check for several callers, statuses or reply bodies.
 */
#include "console_lines.h"
#include "core_fixture.h"
#include "endless_http_peer.h"
#include "store_support.h"
#include "task_runner.h"

#include "net/api.h"
#include "net/api_error.h"
#include "net/crash_report/crash_report_client.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "services/auth/auth_service.h"
#include "services/equipment_check/equipment_check_service.h"
#include "services/yard/yard_service.h"
#include "utils/timings.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

using namespace yard;
using namespace yard::test;

namespace {

// The clients that carry a token or a body to the API (or the report server).
enum class Caller { ApiGet, ApiPost, SignIn, TokenCheck, SignOut, CrashReport };

// Sets one environment variable for a test and reads the settings and the API
// client afresh; both are restored when it ends.
class EnvSetting
{
public:
    EnvSetting(const char *name, const QByteArray &value)
        : m_name(name)
    {
        // The order matters: the settings are read from the environment, and the client is rebuilt
        // last so that it takes the new settings.
        qputenv(m_name, value);
        Settings::reload();
        Api::rebuild();
    }
    ~EnvSetting()
    {
        // Runs also when a failed check leaves the test early, so the next test does not inherit
        // the address of a peer that is gone.
        qunsetenv(m_name);
        Settings::reload();
        Api::rebuild();
    }

private:
    // Only the pointer is kept, so the name has to outlive this object; the tests pass string
    // literals.
    const char *m_name;
};

// A loopback peer that answers every request with the same raw bytes and then
// keeps the connection open: a client that waits for the rest never ends.
class RawHttpPeer
{
public:
    explicit RawHttpPeer(QByteArray answer)
        : m_answer(std::move(answer))
    {
        // Port 0 lets the system pick a free port, which baseUrl then reads back.
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("the raw peer cannot listen");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                // Each connection has its own buffer, because a request head can arrive in several
                // pieces. The handler shares ownership of it and so keeps it alive as long as the
                // connection needs it.
                auto received = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    // Taken before the new bytes are added, so the answer goes out exactly when
                    // the blank line ending the head first appears. A first piece "GET /Big
                    // HTTP/1.1\r\n" gets nothing, the piece that completes the head gets the
                    // answer, and a body that follows gets nothing more.
                    const bool started = received->contains("\r\n\r\n");
                    *received += socket->readAll();
                    if (!started && received->contains("\r\n\r\n"))
                        socket->write(m_answer);
                });
            }
        });
    }
    QByteArray baseUrl() const { return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()); }

private:
    QByteArray m_answer;
    QTcpServer m_server;
};

// Answers every request with a JSON reply that announces 100,000 bytes and
// then sends one of them every 20 ms, each keeping the connection busy.
class TricklingHttpPeer
{
public:
    TricklingHttpPeer()
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("the trickling peer cannot listen");
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                auto received = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, received] {
                    const bool started = received->contains("\r\n\r\n");
                    *received += socket->readAll();
                    // Goes on only for the piece that completes the head, so a connection gets one
                    // reply head and one timer.
                    if (started || !received->contains("\r\n\r\n"))
                        return;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100000\r\n\r\n");
                    // As a child of the socket the timer is deleted with it and cannot fire for a
                    // connection that is gone.
                    auto *drip = new QTimer(socket);
                    QObject::connect(drip, &QTimer::timeout, socket, [this, socket] {
                        // At 50 bytes a second the announced 100,000 would take 2,000 seconds, far
                        // longer than the tests wait, so the reply never completes by itself.
                        socket->write(" ");
                        ++sent;
                    });
                    drip->start(20);
                });
            }
        });
    }
    QByteArray baseUrl() const { return "http://127.0.0.1:" + QByteArray::number(m_server.serverPort()); }

    // Counts the body bytes written, without the head; the test uses it to tell a slow reply from
    // a silent one.
    int sent = 0;

private:
    QTcpServer m_server;
};

// "GET /Moved Authorization body(12)" for each request a peer received.
QString describe(const QList<RecordedRequest> &requests)
{
    QStringList out;
    for (const auto &r : requests) {
        QString line = QString::fromLatin1(r.method) + QLatin1Char(' ') + r.path;
        // Notes only that the header was there, which keeps the token itself out of the failure
        // text.
        if (!r.header("authorization").isEmpty())
            line += QStringLiteral(" Authorization");
        if (!r.body.isEmpty())
            line += QStringLiteral(" body(%1)").arg(r.body.size());
        out << line;
    }
    return out.join(QStringLiteral("; "));
}

} // namespace

// Lets a data table carry a Caller column; QFETCH needs the type to be known to the meta-type
// system.
Q_DECLARE_METATYPE(Caller)

class TestApiLimits : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void redirectToAnotherOriginFailsTheCall_data();
    void redirectToAnotherOriginFailsTheCall();
    void redirectWithinTheOriginIsFollowed_data();
    void redirectWithinTheOriginIsFollowed();
    void redirectNotFollowedFailsTheCall_data();
    void redirectNotFollowedFailsTheCall();
    void replyPastTheCapFailsTheCall_data();
    void replyPastTheCapFailsTheCall();
    void endlessReplyIsLeftAtTheCap_data();
    void endlessReplyIsLeftAtTheCap();
    void capSetting_data();
    void capSetting();
    void consoleLinesCarryNoBody_data();
    void consoleLinesCarryNoBody();
    void longRefusalIsCut_data();
    void longRefusalIsCut();
    void tricklingReplyEndsAtTheDeadline_data();
    void tricklingReplyEndsAtTheDeadline();
};

void TestApiLimits::redirectToAnotherOriginFailsTheCall_data()
{
    QTest::addColumn<Caller>("caller");
    QTest::addColumn<int>("status");
    const std::vector<std::pair<const char *, Caller>> callers{
        {"api GET", Caller::ApiGet},        {"api POST", Caller::ApiPost},
        {"sign-in", Caller::SignIn},        {"token check", Caller::TokenCheck},
        {"sign-out", Caller::SignOut},      {"crash report", Caller::CrashReport}};
    for (const auto &[name, caller] : callers) {
        // Gives 6 callers times 4 statuses, 24 rows. 307 and 308 ask a client to repeat the method
        // and body, while 301 and 302 are commonly followed with a GET, so both kinds are tried.
        for (const int status : {301, 302, 307, 308})
            QTest::addRow("%s %d", name, status) << caller << status;
    }
}

void TestApiLimits::redirectToAnotherOriginFailsTheCall()
{
    QFETCH(Caller, caller);
    QFETCH(int, status);
    CoreFixture app;
    // With a token stored, a request that did reach the other origin would be listed with
    // "Authorization" in the failure text.
    app.storeTokens(makeJwt(3600), QStringLiteral("ref"));

    // Another origin: the same loopback host on another port.
    FakeBackend elsewhere;
    // The other origin would answer with success, so a client that followed the redirect would get
    // a plausible reply and not fail by chance.
    elsewhere.on("*", "/Moved", CannedReply::json(200, R"({"success":true,"isValid":true})"));
    CannedReply redirect = CannedReply::empty(status);
    redirect.headers = {{"Location", elsewhere.url(QStringLiteral("/Moved")).toEncoded()}};
    const QRegularExpression clearError(QStringLiteral("redirected the call to another address \\(http://127\\.0\\.0\\.1:%1\\)")
                                            .arg(elsewhere.port()));

    switch (caller) {
    case Caller::ApiGet:
    case Caller::ApiPost: {
        const bool post = caller == Caller::ApiPost;
        app.backend().on(post ? "POST" : "GET", "/Equipment/List", redirect);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error: ")));
        try {
            auto &client = Api::instance().client();
            runTask(post ? client.post(QStringLiteral("/Equipment/List"), R"({"filter":"all"})")
                         : client.get(QStringLiteral("/Equipment/List")),
                    5000);
            QFAIL("the call did not fail");
        } catch (const ServiceError &failure) {
            QVERIFY2(clearError.match(failure.text()).hasMatch(), qPrintable(failure.text()));
        }
        // The API client also tells the operator, and does so once: a second notice would make the
        // lists differ.
        QCOMPARE(app.noticeKinds(), QStringList{QStringLiteral("apiError")});
        break;
    }
    case Caller::SignIn:
        app.backend().on("POST", "/Auth/Login", redirect);
        // Sign-in does not throw here but returns a false result, so the reason is looked up in
        // the trace it keeps.
        QVERIFY(!runTask(AuthService::login(QStringLiteral("dana@eastpier.yard"), QStringLiteral("pw-hunter2")), 5000));
        QVERIFY2(clearError.match(AuthService::lastTrace().join(QLatin1Char('\n'))).hasMatch(),
                 qPrintable(AuthService::lastTrace().join(QLatin1Char('\n'))));
        break;
    case Caller::TokenCheck:
        // A redirect is an answer that does not confirm the token.
        app.backend().on("GET", "/Auth/IsValidToken", redirect);
        QVERIFY(runTask(AuthService::isTokenExpired(), 5000));
        break;
    case Caller::SignOut:
        app.backend().on("GET", "/Auth/Logout", redirect);
        // Sign-out hands no failure back; the warning is the only sign of it, and the test fails
        // if it does not come.
        QTest::ignoreMessage(QtWarningMsg, clearError);
        runTask(AuthService::logout(), 5000);
        break;
    case Caller::CrashReport: {
        app.backend().on("POST", "/api/42/envelope/", redirect);
        CrashReportOptions options;
        // Points the reporter at the fixture's back end: the 42 at the end of the address is the
        // 42 in the route /api/42/envelope/.
        options.address = QStringLiteral("http://pubkey@127.0.0.1:%1/42").arg(app.backend().port());
        auto &reporting = CrashReportClient::instance();
        QVERIFY(reporting.start(options));
        // The spy has to listen before the event is captured, or a quick signal could be missed.
        QSignalSpy sent(&reporting, &CrashReportClient::envelopeSent);
        QTest::ignoreMessage(QtWarningMsg, clearError);
        CrashEvent event;
        event.message = CrashMessage{QStringLiteral("A failure"), {}, {}};
        reporting.captureEvent(event);
        // The outcome is kept and checked only after the reset: a failed check returns from the
        // test at once and would leave the shared reporter running for the rows that follow.
        const bool ended = sent.wait(5000);
        reporting.reset();
        QVERIFY(ended);
        QCOMPARE(sent.first().at(1).toBool(), false);
        break;
    }
    }

    // Reached by every caller: whatever way the failure was reported, the other origin must not
    // have received a single request.
    QVERIFY2(elsewhere.requests().isEmpty(), qPrintable(describe(elsewhere.requests())));
}

void TestApiLimits::redirectWithinTheOriginIsFollowed_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("method");
    QTest::addRow("302 GET") << 302 << QByteArray("GET");
    QTest::addRow("307 POST") << 307 << QByteArray("POST");
    QTest::addRow("308 POST") << 308 << QByteArray("POST");
}

void TestApiLimits::redirectWithinTheOriginIsFollowed()
{
    QFETCH(int, status);
    QFETCH(QByteArray, method);
    CoreFixture app;
    app.storeTokens(QStringLiteral("tok"), QStringLiteral("ref"));
    CannedReply redirect = CannedReply::empty(status);
    // The same host and port with another path, so the target is still the origin the call was
    // meant for.
    redirect.headers = {{"Location", app.backend().url(QStringLiteral("/New")).toEncoded()}};
    app.backend().on(method, "/Old", redirect);
    app.backend().on(method, "/New", CannedReply::json(200, R"({"success":true})"));

    const QByteArray body = method == "POST" ? QByteArray(R"({"filter":"all"})") : QByteArray();
    auto &client = Api::instance().client();
    const HttpReply reply = runTask(method == "POST" ? client.post(QStringLiteral("/Old"), body)
                                                     : client.get(QStringLiteral("/Old")),
                                    5000);
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, QByteArray(R"({"success":true})"));
    const auto arrived = app.backend().lastRequestTo(QStringLiteral("/New"));
    // Within the origin the token travels on to the new path, and so does the body: a POST arrives
    // with its JSON, a GET with none.
    QCOMPARE(arrived.header("authorization"), QByteArray("Bearer tok"));
    QCOMPARE(arrived.body, body);
}

void TestApiLimits::redirectNotFollowedFailsTheCall_data()
{
    QTest::addColumn<QByteArray>("location");
    QTest::addColumn<QString>("message");
    QTest::addRow("another scheme") << QByteArray("ftp://127.0.0.1/Moved")
                                    << "The server redirected the call to another address (ftp://127.0.0.1); "
                                       "it was not followed.";
    // The host is the same as the back end's; the scheme and the port make it another address.
    QTest::addRow("https elsewhere") << QByteArray("https://127.0.0.1:1/Moved")
                                     << "The server redirected the call to another address (https://127.0.0.1:1); "
                                        "it was not followed.";
}

// A redirect the network layer itself does not follow fails the call as well,
// even through the API client that takes every status below 500 as a reply.
void TestApiLimits::redirectNotFollowedFailsTheCall()
{
    QFETCH(QByteArray, location);
    QFETCH(QString, message);
    CoreFixture app;
    CannedReply redirect = CannedReply::empty(302);
    redirect.headers = {{"Location", location}};
    app.backend().on("GET", "/Loop", redirect);
    QTest::ignoreMessage(QtWarningMsg, "Error: Status Code 302, Data: ");
    try {
        runTask(Api::instance().client().get(QStringLiteral("/Loop")), 5000);
        QFAIL("the call did not fail");
    } catch (const ServiceError &failure) {
        QCOMPARE(failure.text(), message);
        // The failure still carries the redirect as its reply, unlike a reply past the cap, which
        // leaves none. The 0 stands for no reply and would fail the comparison.
        QCOMPARE(failure.reply() ? failure.reply()->status : 0, 302);
    }
}

void TestApiLimits::replyPastTheCapFailsTheCall_data()
{
    // Has to agree with the "4096" the test puts into the environment and with the "4 kB" in the
    // message it expects.
    constexpr int cap = 4096;
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    QTest::addColumn<Caller>("caller");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("fails");
    // The peer never sends the rest: only a client that stops at the cap ends.
    const QByteArray announced = head + "Content-Length: 209715200\r\n\r\n" + QByteArray(100, 'a');
    // Without a Content-Length the client cannot know the size in advance; it has to count while
    // reading and stop at byte 4,097, one past the cap.
    const QByteArray streamed = head + "Connection: close\r\n\r\n" + QByteArray(cap + 1, 'a');
    // The cap itself is still allowed: 4,096 bytes announced and sent arrive as a normal reply.
    const QByteArray atTheCap = head + "Content-Length: " + QByteArray::number(cap) + "\r\n\r\n" + QByteArray(cap, 'a');
    QTest::addRow("api, announced past the cap") << Caller::ApiGet << announced << true;
    QTest::addRow("api, read past the cap") << Caller::ApiGet << streamed << true;
    QTest::addRow("api, exactly the cap") << Caller::ApiGet << atTheCap << false;
    QTest::addRow("sign-in, announced past the cap") << Caller::SignIn << announced << true;
    QTest::addRow("sign-in, read past the cap") << Caller::SignIn << streamed << true;
}

void TestApiLimits::replyPastTheCapFailsTheCall()
{
    QFETCH(Caller, caller);
    QFETCH(QByteArray, answer);
    QFETCH(bool, fails);
    CoreFixture app;
    if (caller == Caller::SignIn)
        app.clearTokens();
    // The peer comes first because the base address needs its port. Destruction runs the other way
    // round, so the client is rebuilt before the peer closes.
    RawHttpPeer peer(answer);
    EnvSetting cap("YARD_API_MAX_REPLY_BYTES", "4096");
    EnvSetting base("YARD_API_BASE_URL", peer.baseUrl());
    const QString clearError = QStringLiteral("The server's reply is larger than the limit of 4 kB.");

    // A client that reads on after the cap never ends here: the peer holds
    // the connection open.
    try {
        if (caller == Caller::SignIn) {
            QVERIFY(!runTask(AuthService::login(QStringLiteral("dana@eastpier.yard"), QStringLiteral("pw")), 5000));
            QVERIFY2(AuthService::lastTrace().join(QLatin1Char('\n')).contains(clearError),
                     qPrintable(AuthService::lastTrace().join(QLatin1Char('\n'))));
            // A sign-in that fails at the cap must not leave a token behind; the tokens were
            // cleared above so that this can be seen.
            QVERIFY(!LocalStorage::getAccessToken());
            return;
        }
        if (!fails) {
            const HttpReply reply = runTask(Api::instance().client().get(QStringLiteral("/Big")), 5000);
            QCOMPARE(reply.body.size(), 4096);
            return;
        }
        // The line has no "Status Code" part, which fits the missing reply checked below.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("Error: ") + clearError));
        runTask(Api::instance().client().get(QStringLiteral("/Big")), 5000);
        QFAIL("the call did not fail");
    } catch (const ServiceError &failure) {
        // Fails the row with exactly the cap if its call throws after all.
        QVERIFY(fails);
        QCOMPARE(failure.text(), clearError);
        QVERIFY(!failure.reply());
    } catch (const std::exception &e) {
        QFAIL(e.what());
    }
    // Only the API rows that fail get this far; sign-in and the row at the cap returned above.
    QCOMPARE(app.noticeKinds(), QStringList{QStringLiteral("apiError")});
}

void TestApiLimits::endlessReplyIsLeftAtTheCap_data()
{
    QTest::addColumn<QByteArray>("head");
    // The cap set; none: the default of 64 MB.
    QTest::addColumn<QByteArray>("capSetting");
    // The number of bytes after which the call has to stop, which is not always the setting: a
    // refusal stops at the smaller of 2 MB and the cap.
    QTest::addColumn<qint64>("cap");
    QTest::addColumn<QString>("clearError");
    // The status the failure carries; 0: none.
    QTest::addColumn<int>("status");
    // The console line of the failure.
    QTest::addColumn<QString>("warning");
    const QString tooLarge = QStringLiteral("The server's reply is larger than the limit of 8 MB.");
    // 8388608 is 8 * 1024 * 1024, the 8 MB of the message. This failure has no reply, hence status
    // 0.
    QTest::addRow("accepted") << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n")
                              << QByteArray("8388608") << qint64(8) * 1024 * 1024 << tooLarge << 0
                              << QStringLiteral("Error: ") + tooLarge;
    // A refusal's body is read no further than 2 MB, whatever the cap.
    const QString refused = QStringLiteral("The server answered with status 400.");
    // The status, and no body: none was kept.
    const QString refusedLine = QStringLiteral("Error: Status Code 400, Data: ");
    const QByteArray refusedHead("HTTP/1.1 400 Bad Request\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
    QTest::addRow("refused, cap 8 MB") << refusedHead << QByteArray("8388608") << qint64(2) * 1024 * 1024 << refused << 400 << refusedLine;
    QTest::addRow("refused, default cap") << refusedHead << QByteArray() << qint64(2) * 1024 * 1024 << refused << 400 << refusedLine;
    // Here the setting is the smaller limit, so reading stops at 1 MB and not at 2.
    QTest::addRow("refused, cap 1 MB") << refusedHead << QByteArray("1048576") << qint64(1) * 1024 * 1024 << refused << 400 << refusedLine;
}

// A reply without end fails the call at the cap, and the network layer reads
// from the server only as fast as the call takes the bytes: while the UI
// thread is held busy, as on a slow machine, the server gets to write what
// the buffers on the way hold and no more, and once the call failed the
// client leaves at once.
void TestApiLimits::endlessReplyIsLeftAtTheCap()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, capSetting);
    QFETCH(qint64, cap);
    QFETCH(QString, clearError);
    QFETCH(int, status);
    QFETCH(QString, warning);
    CoreFixture app;
    EndlessHttpPeer peer(head);
    // Allowance for bytes the peer has written but the call has not taken yet, held in buffers on
    // the way. With a cap of 8 MB the peer may write less than 8 + 24 = 32 MB in all.
    constexpr qint64 buffers = 24 * 1024 * 1024;
    // Stays null for the row without a setting, so the variable is not set and the default
    // applies. A set one lives to the end of the test, as the call needs it.
    std::unique_ptr<EnvSetting> capSet;
    if (!capSetting.isEmpty())
        capSet = std::make_unique<EnvSetting>("YARD_API_MAX_REPLY_BYTES", capSetting);
    EnvSetting base("YARD_API_BASE_URL", peer.baseUrl());
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));

    std::optional<ServiceError> failure;
    bool ended = false;
    // The lambda has a name because the coroutine uses its captures after each suspension; a
    // temporary would be gone while the call is still running.
    auto calling = [&]() -> QCoro::Task<void> {
        try {
            auto call = Api::instance().client().post(QStringLiteral("/Pictures/Upload"), "{}");
            co_await std::move(call);
        } catch (const ServiceError &error) {
            failure = error;
        }
        // Set after success and failure alike, so the wait below ends in both cases; a call that
        // wrongly succeeds is then caught by the missing failure.
        ended = true;
    };
    // The call starts here and goes on whenever the waiting macros below run the event loop. The
    // task is kept in a variable for that time.
    auto task = calling();
    QTRY_VERIFY(peer.written > 0);
    // The UI thread busy, as on a slow machine: a client that reads on
    // regardless lets the server write far past the cap and the buffers
    // meanwhile.
    peer.holdThreadWhileItWrites(cap + 2 * buffers);

    QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
    QVERIFY(failure);
    QCOMPARE(failure->text(), clearError);
    // A refusal keeps its status but, as the next check shows, none of its body; an accepted reply
    // past the cap leaves no reply at all, which counts as 0.
    QCOMPARE(failure->reply() ? failure->reply()->status : 0, status);
    if (failure->reply())
        QVERIFY(failure->reply()->body.isEmpty());
    QTRY_COMPARE(peer.left.load(), 1);
    QVERIFY2(peer.written < cap + buffers, QByteArray::number(peer.written.load()).constData());
}

void TestApiLimits::capSetting_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint64>("cap");
    QTest::addRow("unset: 64 MB") << QByteArray() << qint64(64) * 1024 * 1024;
    // Blanks around the number are accepted: " 2048 " gives 2,048 bytes.
    QTest::addRow("bytes") << QByteArray(" 2048 ") << qint64(2048);
    QTest::addRow("zero: the default") << QByteArray("0") << qint64(64) * 1024 * 1024;
    QTest::addRow("not a number: the default") << QByteArray("lots") << qint64(64) * 1024 * 1024;
}

void TestApiLimits::capSetting()
{
    QFETCH(QByteArray, value);
    QFETCH(qint64, cap);
    std::unique_ptr<EnvSetting> setting;
    // A null value means that the variable is not set. No EnvSetting is made then, so the settings
    // and the client have to be read afresh by hand.
    if (!value.isNull())
        setting = std::make_unique<EnvSetting>("YARD_API_MAX_REPLY_BYTES", value);
    else {
        Settings::reload();
        Api::rebuild();
    }
    // The same number has to arrive in the settings, in the API client and in the monitored
    // client; a client built without it would go unnoticed if only the settings were checked.
    QCOMPARE(Settings::instance().maxReplyBytes, cap);
    QCOMPARE(Api::instance().client().options().maxReplyBytes, cap);
    QCOMPARE(monitoredHttpClient()->options().maxReplyBytes, cap);
}

void TestApiLimits::consoleLinesCarryNoBody_data()
{
    // A marker that is easy to find: it stands in every body, and no console line may contain it.
    const QByteArray secret = "hunter2-secret";
    const QByteArray filler(200'000, 'x');
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    for (const int status : {400, 500}) {
        QTest::addRow("%d small JSON", status)
            << status << R"({"errors":["Refused"],"password":")" + secret + R"("})";
        QTest::addRow("%d large JSON", status)
            << status << R"({"errors":["Refused"],"password":")" + secret + R"(","filler":")" + filler + R"("})";
        // Not JSON, so a rule that only leaves out known JSON fields would not be enough for this
        // row.
        QTest::addRow("%d large text", status) << status << "Authorization: Bearer " + secret + " " + filler;
    }
}

void TestApiLimits::consoleLinesCarryNoBody()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    CoreFixture app;
    app.backend().on("POST", "/Equipment/Save", CannedReply::json(status, body));
    ConsoleLines console;
    try {
        // It does not matter here whether the call returns or throws; only the lines it leaves on
        // the console are checked.
        runTask(Api::instance().client().post(QStringLiteral("/Equipment/Save"), "{}"), 5000);
    } catch (const ServiceError &) {
    }

    const QString statusLine = QStringLiteral("Error: Status Code %1, Data: ").arg(status);
    // Makes sure that the failure was logged at all; without a line the checks in the loop below
    // would pass for nothing.
    QVERIFY2(std::any_of(console.lines.cbegin(), console.lines.cend(),
                         [&](const QString &line) { return line.startsWith(statusLine); }),
             qPrintable(console.lines.join(QLatin1Char('\n')).left(2000)));
    for (const QString &line : std::as_const(console.lines)) {
        QVERIFY2(!line.contains(QLatin1String("hunter2-secret")), qPrintable(line.left(2000)));
        // Catches a quoted body even where the marker is not in the quoted part: 200,000
        // characters of filler would go far past 400.
        QVERIFY2(line.size() <= 400, qPrintable(QStringLiteral("a line of %1 characters").arg(line.size())));
    }
}

// Where the back end refuses a call with a text of about a megabyte, the
// operator is told its beginning, cut with an ellipsis, and the console and
// the notice carry no more of it than that.
void TestApiLimits::longRefusalIsCut_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("start");
    const QByteArray mega(1000 * 1000, 'E');
    QTest::addRow("one error")
        << QByteArray(R"({"success":false,"errors":["Picture refused: )" + mega + R"("]})")
        << QStringLiteral("Picture refused: EEEE");
    QTest::addRow("a message") << QByteArray(R"({"message":"Picture refused: )" + mega + R"("})")
                               << QStringLiteral("Picture refused: EEEE");
    // The two fields are told as one text, joined by a dash, and the cut applies to the whole.
    QTest::addRow("title and detail")
        << QByteArray(R"({"title":"Picture refused","detail":")" + mega + R"("})")
        << QStringLiteral("Picture refused \u2014 EEEE");
    QByteArray many = R"({"errors":[)";
    // Here every single error is short, about 60 characters, and only the 20,000 together exceed a
    // megabyte, so cutting each error by itself would not help. The first one gets no comma before
    // it.
    for (int i = 0; i < 20000; ++i)
        many += (i ? "," : "") + QByteArray(R"("Picture )") + QByteArray::number(i) + R"( refused: )" + QByteArray(40, 'e') + '"';
    many += "]}";
    QTest::addRow("twenty thousand errors") << many << QStringLiteral("Picture 0 refused: eeee");
    // The cut falls in the middle of a character written as a pair of
    // surrogates: the pair goes whole.
    QByteArray emoji;
    // Four bytes each make 1.2 MB in UTF-8; in a QString each takes two units, a high and a low
    // surrogate.
    for (int i = 0; i < 300000; ++i)
        emoji += "\xf0\x9f\x93\xb7"; // U+1F4F7
    QTest::addRow("pairs of surrogates") << QByteArray(R"({"errors":["xy)" + emoji + R"("]})")
                                         << QStringLiteral("xy") + QString::fromUtf8("\xf0\x9f\x93\xb7");
}

void TestApiLimits::longRefusalIsCut()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, start);
    CoreFixture app;
    app.storeTokens(makeJwt(3600), QStringLiteral("ref"));
    const QString path = QString::fromLatin1(InspectionService::kPicturesPath);
    app.backend().on("PUT", path, CannedReply::json(400, body));
    ConsoleLines console;

    // The refusal in the operator's words.
    const HttpReply reply = runTask(Api::instance().client().put(path, "{}"), 30000);
    QCOMPARE(reply.status, 400);
    // The error text is built from the request and its reply together, so the request just made is
    // described again by hand.
    HttpRequest request;
    request.method = "PUT";
    request.path = path;
    const QString told = ApiError::fromResponse(request, reply).operatorMessage();
    QVERIFY2(told.startsWith(start), qPrintable(told.left(200)));
    QVERIFY2(told.endsWith(QChar(0x2026)), qPrintable(told.right(200)));
    // The lower bound shows that a useful part of the text was kept, and the upper one counts the
    // ellipsis as well.
    QVERIFY2(told.size() > 1000 && told.size() <= ApiError::kMaxTextChars, qPrintable(QString::number(told.size())));
    // The ellipsis is the last character, so this is the one before it. A high surrogate there
    // would be half a pair.
    QVERIFY(!told.at(told.size() - 2).isHighSurrogate());

    // A picture upload refused so: the popup shows the reply's beginning.
    const bool saved = runTask(InspectionService::uploadEquipmentPicturesToTransloadOrder(
                                   QStringLiteral("TO-1"), QStringLiteral("EQ-1"), false,
                                   {InspectionPicture::of(QStringLiteral("Packaging"), QStringLiteral("a.png"), "png")}),
                               30000);
    QVERIFY(!saved);
    const QStringList notices = app.notices();
    QCOMPARE(notices.size(), 1);
    const QString shown = notices.first();
    // The popup quotes the raw reply, not the text taken from it: the first row's 30 bytes are
    // {"success":false,"errors":["Pi. In the surrogate row they are 14 plain bytes and four whole
    // characters of 4 bytes, so the cut at 30 does not split one.
    QVERIFY2(shown.startsWith(QStringLiteral("error: Failed to save inspection, ") + QString::fromUtf8(body.left(30))),
             qPrintable(shown.left(200)));
    QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown.right(200)));
    // The 100 leave room for the words before the quoted reply, "error: Failed to save inspection,
    // ", which are 34 characters.
    QVERIFY2(shown.size() <= ApiError::kMaxTextChars + 100, qPrintable(QString::number(shown.size())));
    // Covers the lines of both calls, the direct one and the upload, since the console has been
    // collected from before the first.
    for (const QString &line : std::as_const(console.lines))
        QVERIFY2(line.size() <= ApiError::kMaxTextChars + 200, qPrintable(QStringLiteral("a line of %1 characters").arg(line.size())));
}

void TestApiLimits::tricklingReplyEndsAtTheDeadline_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addRow("GET") << QByteArray("GET");
    QTest::addRow("POST") << QByteArray("POST");
    // "page" is no HTTP method; it selects the last branch of the test, which goes through
    // YardService instead of calling the client directly.
    QTest::addRow("a list page") << QByteArray("page");
}

// A reply that trickles in, a byte now and then, never passes the receive
// time-out, which counts silence: it fails as a time-out once the whole
// reply has not arrived by the deadline after the request was sent, and the
// operator is told as of any failure of the connection.
void TestApiLimits::tricklingReplyEndsAtTheDeadline()
{
    QFETCH(QByteArray, method);
    TimingsOverride timings;
    // Shortened so that the test ends soon: at one byte every 20 ms about 50 of the 100,000 have
    // been sent after a second.
    timings->restReplyDeadlineMs = 1000;
    CoreFixture app;
    TricklingHttpPeer peer;
    EnvSetting base("YARD_API_BASE_URL", peer.baseUrl());

    std::optional<ServiceError> failure;
    bool ended = false;
    auto calling = [&]() -> QCoro::Task<void> {
        try {
            if (method == "GET") {
                auto call = Api::instance().client().get(QStringLiteral("/Slow"));
                co_await std::move(call);
            } else if (method == "POST") {
                auto call = Api::instance().client().post(QStringLiteral("/Slow"), "{}");
                co_await std::move(call);
            } else {
                auto call = YardService::getYardEqPaginated(YardInventoryFilter{}, 1);
                co_await std::move(call);
            }
        } catch (const ServiceError &error) {
            failure = error;
        }
        ended = true;
    };
    auto task = calling();
    // Allows far more than the deadline of one second, so a slow machine does not fail the test,
    // while a client without a deadline does.
    QTRY_VERIFY_WITH_TIMEOUT(ended, 30000);
    QVERIFY(failure);
    QCOMPARE(failure->kind(), ServiceError::Kind::Timeout);
    QVERIFY(failure->told());
    // One notice and no more, also for the list page, where the call passes through a service on
    // its way.
    QCOMPARE(app.noticeKinds(), QStringList{QStringLiteral("apiError")});
    // The reply was on its way, not silent.
    QVERIFY(peer.sent > 0);
}

QTEST_MAIN(TestApiLimits)
#include "tst_api_limits.moc"
