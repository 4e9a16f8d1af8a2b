#include "app_fixture.h"
#include "task_runner.h"

#include "net/api.h"
#include "net/crash_report/crash_report_client.h"
#include "net/crash_report_api_interceptor.h"
#include "net/crash_report_config.h"
#include "net/crash_report_realtime_monitor.h"
#include "net/hub_event_log.h"
#include "net/recent_api_calls.h"
#include "net/service_error.h"
#include "config/settings.h"
#include "utils/json.h"
#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/navigation/navigator.h"

#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// One envelope as the sink received it.
struct Envelope
{
    boost::json::object header;
    boost::json::object event;
    std::optional<QByteArray> screenshot;
};

Envelope readEnvelope(const QByteArray &body)
{
    Envelope out;
    qsizetype position = 0;
    auto line = [&] {
        qsizetype end = body.indexOf('\n', position);
        if (end < 0)
            end = body.size();
        const QByteArray text = body.mid(position, end - position);
        position = end + 1;
        return text;
    };
    out.header = json::parse(line()).as_object();
    while (position < body.size()) {
        const auto item = json::parse(line()).as_object();
        const qsizetype length = qsizetype(item.at("length").as_int64());
        const QByteArray payload = body.mid(position, length);
        position += length + 1;
        if (item.at("type") == "event")
            out.event = json::parse(payload).as_object();
        else if (item.at("type") == "attachment")
            out.screenshot = payload;
    }
    return out;
}

QString text(const boost::json::value &v)
{
    return QString::fromStdString(std::string(v.as_string()));
}

const boost::json::object &obj(const boost::json::value &v)
{
    return v.as_object();
}

QCoro::Task<void> throwing(std::exception_ptr error)
{
    co_await QCoro::Task<void>([]() -> QCoro::Task<void> { co_return; }());
    std::rethrow_exception(error);
}

} // namespace

class TestCrashReport : public QObject
{
    Q_OBJECT

private:
    // A sink for envelopes on loopback, and crash reporting pointed at it.
    struct Reporting
    {
        FakeBackend sink;
        QDateTime now = QDateTime(QDate(2024, 5, 6), QTime(10, 0));

        explicit Reporting(bool enabled = true)
        {
            sink.on("POST", "/api/42/envelope/", CannedReply::json(200, "{}"));
            CrashReportClient::instance().reset();
            CrashReportApiInterceptor::resetThrottle();
            RecentApiCalls::clear();
            CrashReportClient::setClock([this] { return now; });
            const QString address =
                enabled ? QStringLiteral("http://pubkey@127.0.0.1:%1/42").arg(sink.port()) : QString();
            qputenv("YARD_CRASH_REPORT_ADDRESS", address.toUtf8());
            Settings::reload();
            runTask(CrashReportConfig::init({}));
        }
        ~Reporting()
        {
            CrashReportClient::setClock({});
            CrashReportClient::instance().reset();
            setLaunchFailureHook({});
            qunsetenv("YARD_CRASH_REPORT_ADDRESS");
        }
        int envelopes() const { return sink.count(QStringLiteral("/api/42/envelope/")); }
        // Waits for the n-th envelope and reads it.
        Envelope waitFor(int n)
        {
            if (!QTest::qWaitFor([&] { return envelopes() >= n; }, 10000))
                throw std::runtime_error("no envelope arrived");
            return readEnvelope(sink.requestsTo(QStringLiteral("/api/42/envelope/")).at(n - 1).body);
        }
        // Events captured for delivery; a capture is synchronous, so once a
        // call has ended its event, if any, is counted here.
        int captured() const { return CrashReportClient::instance().capturedEvents(); }
    };

    static void call(HttpClient &client, HttpRequest request)
    {
        try {
            runTask(client.send(request));
        } catch (const ServiceError &) {
        }
    }
    static HttpRequest request(const char *method, const QString &path, std::optional<QByteArray> body = {})
    {
        HttpRequest r;
        r.method = method;
        r.path = path;
        r.body = body;
        return r;
    }

private Q_SLOTS:
    void addressDecidesWhereEnvelopesGo_data();
    void addressDecidesWhereEnvelopesGo();
    void serverFailureBecomesAnEvent();
    void tokensInAServerFailureAreScrubbed();
    void repeatsWithin30sAreSuppressed();
    void clientErrorsAreWarningsWithoutScreenshot();
    void unauthorizedIsNeverReported();
    void transportFailureHasNoStatus();
    void refusedRepliesLeaveBreadcrumbsOnly();
    void recordKeepsTheLastFiveRedacted();
    void emptyAddressSendsNothing();
    void escapedTaskFailures_data();
    void escapedTaskFailures();
    void failuresShownToTheOperatorAreBreadcrumbs();
    void escapedFailuresAreRateLimited();
    void routeChangesLeaveBreadcrumbs();
    void userScope();
    void hubEventsBecomeBreadcrumbs();
    void screenshotIsMasked();
};

void TestCrashReport::addressDecidesWhereEnvelopesGo_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("envelope");
    QTest::addRow("https") << "https://abc@reports.example.com/42" << "https://reports.example.com/api/42/envelope/";
    QTest::addRow("https with port and prefix")
        << "https://abc@reports.example.com:8443/ingest/7" << "https://reports.example.com:8443/ingest/api/7/envelope/";
    QTest::addRow("http on loopback") << "http://abc@127.0.0.1:9000/42" << "http://127.0.0.1:9000/api/42/envelope/";
    QTest::addRow("http elsewhere is refused") << "http://abc@reports.example.com/42" << "";
    QTest::addRow("no public key") << "https://reports.example.com/42" << "";
    QTest::addRow("no project") << "https://abc@reports.example.com/" << "";
    QTest::addRow("empty") << "" << "";
}

void TestCrashReport::addressDecidesWhereEnvelopesGo()
{
    QFETCH(QString, address);
    QFETCH(QString, envelope);
    const auto url = CrashReportClient::envelopeUrlFor(address);
    QCOMPARE(url ? url->toString() : QString(), envelope);
}

void TestCrashReport::serverFailureBecomesAnEvent()
{
    AppFixture app;
    Reporting reporting;
    app.storeTokens(QStringLiteral("tok-secret"), QStringLiteral("ref"));
    app.backend().on("POST", "/Equipment/123/Pictures",
                     CannedReply::json(500, R"({"success":false,"traceId":"abc1",)"
                                            R"("errorDetail":"NullReference at Save; Authorization: Bearer tok-secret"})"));
    // The API client delivers statuses below 500; 500 fails and opens the dialog.
    HttpRequest save = request("POST", QStringLiteral("/Equipment/123/Pictures"),
                               QByteArray(R"({"password":"p","nested":{"apiKey":"k"},"shippingLine":"MSK","note":"x"})"));
    save.query = QUrlQuery(QStringLiteral("page=2&access_token=zzz"));
    call(Api::instance().client(), save);
    AppFixture::closeOverlays();

    const Envelope e = reporting.waitFor(1);
    const auto &event = e.event;
    QCOMPARE(text(event.at("level")), QStringLiteral("error"));
    QCOMPARE(text(event.at("environment")), QStringLiteral("production"));
    const QString endpoint = QStringLiteral("POST /Equipment/{id}/Pictures");
    QCOMPARE(event.at("fingerprint"), (boost::json::array{"api-failure", endpoint.toStdString(), "500"}));
    const auto &tags = obj(event.at("tags"));
    QCOMPARE(text(tags.at("api.endpoint")), endpoint);
    QCOMPARE(text(tags.at("api.method")), QStringLiteral("POST"));
    QCOMPARE(text(tags.at("api.status")), QStringLiteral("500"));
    QCOMPARE(text(tags.at("api.error_type")), QStringLiteral("badResponse"));
    QCOMPARE(text(tags.at("backend.trace_id")), QStringLiteral("abc1"));
    const auto &message = obj(event.at("message"));
    QVERIFY(text(message.at("formatted")).startsWith(QStringLiteral("API ") + endpoint + QStringLiteral(" failed: HTTP 500: ")));
    QCOMPARE(text(message.at("message")), QStringLiteral("API %s failed: %s"));
    const auto &exception = obj(obj(event.at("exception")).at("values").as_array().at(0));
    QCOMPARE(text(exception.at("type")), QStringLiteral("ApiFailure"));
    QVERIFY(text(exception.at("value")).startsWith(endpoint + QStringLiteral(" — HTTP 500")));

    const auto &contexts = obj(event.at("contexts"));
    const auto &apiRequest = obj(contexts.at("api_request"));
    QCOMPARE(text(apiRequest.at("url")), app.backend().url(QStringLiteral("/Equipment/123/Pictures")).toString());
    QCOMPARE(text(obj(apiRequest.at("headers")).at("Authorization")), QStringLiteral("[redacted]"));
    const auto &payload = obj(apiRequest.at("payload"));
    QCOMPARE(text(payload.at("password")), QStringLiteral("[redacted]"));
    QCOMPARE(text(obj(payload.at("nested")).at("apiKey")), QStringLiteral("[redacted]"));
    QCOMPARE(text(payload.at("shippingLine")), QStringLiteral("[redacted]"));
    QCOMPARE(text(payload.at("note")), QStringLiteral("x"));
    const auto &apiResponse = obj(contexts.at("api_response"));
    QCOMPARE(apiResponse.at("status").as_int64(), 500);
    QVERIFY(apiResponse.at("headers").is_object());
    const QString serverException = text(apiResponse.at("server_exception"));
    QVERIFY2(!serverException.contains(QStringLiteral("tok-secret")), qPrintable(serverException));
    QVERIFY(serverException.contains(QStringLiteral("Bearer [redacted]")));

    const auto &recent = obj(contexts.at("recent_api_calls"));
    QCOMPARE(recent.at("count").as_int64(), 1);
    const auto &entry = obj(recent.at("calls").as_array().at(0));
    QCOMPARE(text(entry.at("endpoint")), QStringLiteral("POST /Equipment/123/Pictures"));
    QCOMPARE(entry.at("status").as_int64(), 500);
    QVERIFY(text(entry.at("failure")).startsWith(QStringLiteral("HTTP 500: ")));
    QCOMPARE(entry.at("duration_ms").as_int64(), 0);

    // The call's steps travel as breadcrumbs; an error gets a screenshot.
    const auto &crumbs = obj(event.at("breadcrumbs")).at("values").as_array();
    QVERIFY(std::any_of(crumbs.begin(), crumbs.end(), [](const boost::json::value &c) {
        return c.as_object().at("category") == "http" && c.as_object().at("level") == "error";
    }));
    QVERIFY(e.screenshot);
    QVERIFY(!QImage::fromData(*e.screenshot, "PNG").isNull());
    QVERIFY(!e.header.at("dsn").as_string().empty());
}

void TestCrashReport::tokensInAServerFailureAreScrubbed()
{
    AppFixture app;
    Reporting reporting;
    const QByteArray jwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJhbm4ifQ.c2lnbmF0dXJl";
    app.backend().on("POST", QStringLiteral("/Confirm/%1/Save").arg(QString::fromLatin1(jwt)),
                     CannedReply::json(500, R"({"success":false,"traceId":"t-9 Bearer tok-secret-9",)"
                                            R"("errors":["Save failed for keepme","Authorization: Bearer tok-secret-1"],)"
                                            R"("errorDetail":"{\"token\":\"tok-secret-2\"}"})"));
    auto bare = monitoredHttpClient();
    call(*bare, request("POST", app.backend().url(QStringLiteral("/Confirm/%1/Save").arg(QString::fromLatin1(jwt))).toString(),
                        QByteArray(R"({"password":"tok-secret-3","n":NaN})")));

    const Envelope e = reporting.waitFor(1);
    const QByteArray sent = reporting.sink.requestsTo(QStringLiteral("/api/42/envelope/")).at(0).body;
    for (const QByteArray &secret : {QByteArray("tok-secret"), jwt.mid(20, 16)})
        QVERIFY2(!sent.contains(secret), sent.constData());

    const QString endpoint = QStringLiteral("POST /Confirm/[redacted]/Save");
    const QString reason = QStringLiteral("HTTP 500: Save failed for keepme\nAuthorization: Bearer [redacted]");
    const auto &message = obj(e.event.at("message"));
    QCOMPARE(text(message.at("formatted")), QStringLiteral("API %1 failed: %2").arg(endpoint, reason));
    QCOMPARE(message.at("params"), (boost::json::array{endpoint.toStdString(), reason.toStdString()}));
    const auto &exception = obj(obj(e.event.at("exception")).at("values").as_array().at(0));
    QCOMPARE(text(exception.at("value")), endpoint + QStringLiteral(" — ") + reason);
    QCOMPARE(text(obj(e.event.at("tags")).at("api.endpoint")), endpoint);
    const auto &contexts = obj(e.event.at("contexts"));
    QCOMPARE(text(obj(contexts.at("api_response")).at("reason")), reason);
    const auto &call0 = obj(obj(contexts.at("recent_api_calls")).at("calls").as_array().at(0));
    QCOMPARE(text(call0.at("failure")), reason);
    QCOMPARE(text(call0.at("endpoint")), endpoint);
    QVERIFY(text(obj(contexts.at("api_request")).at("url")).endsWith(QStringLiteral("/Confirm/[redacted]/Save")));
}

void TestCrashReport::repeatsWithin30sAreSuppressed()
{
    AppFixture app;
    Reporting reporting;
    app.backend().on("GET", "/Yard/Inventory", CannedReply::json(502, "{}"));
    app.backend().on("GET", "/Yard/Other", CannedReply::json(503, "{}"));
    auto fail = [&](const char *path) {
        call(Api::instance().client(), request("GET", QLatin1String(path)));
        AppFixture::closeOverlays();
    };

    fail("/Yard/Inventory");
    reporting.waitFor(1);
    reporting.now = reporting.now.addSecs(20);
    fail("/Yard/Inventory");
    QCOMPARE(reporting.captured(), 1);

    // Another endpoint is its own report at once.
    fail("/Yard/Other");
    QCOMPARE(text(obj(reporting.waitFor(2).event.at("tags")).at("api.endpoint")), QStringLiteral("GET /Yard/Other"));

    // 30 s after the first report the same failure is reported again.
    reporting.now = reporting.now.addSecs(10);
    fail("/Yard/Inventory");
    const Envelope third = reporting.waitFor(3);
    QCOMPARE(text(obj(third.event.at("tags")).at("api.endpoint")), QStringLiteral("GET /Yard/Inventory"));
    // Its recent calls hold the suppressed repeat too.
    QCOMPARE(obj(obj(third.event.at("contexts")).at("recent_api_calls")).at("count").as_int64(), 4);
}

void TestCrashReport::clientErrorsAreWarningsWithoutScreenshot()
{
    AppFixture app;
    Reporting reporting;
    app.backend().on("GET", "/version.txt", CannedReply::json(404, R"({"message":"gone"})"));
    auto bare = monitoredHttpClient();
    call(*bare, request("GET", app.backend().url(QStringLiteral("/version.txt")).toString()));
    const Envelope e = reporting.waitFor(1);
    QCOMPARE(text(e.event.at("level")), QStringLiteral("warning"));
    QVERIFY(!e.screenshot);
    QCOMPARE(e.event.at("fingerprint").as_array().back(), "404");

    // The same with another status gets its own report.
    app.backend().on("GET", "/version.txt", CannedReply::json(409, "{}"));
    call(*bare, request("GET", app.backend().url(QStringLiteral("/version.txt")).toString()));
    QCOMPARE(reporting.waitFor(2).event.at("fingerprint").as_array().back(), "409");
}

void TestCrashReport::unauthorizedIsNeverReported()
{
    AppFixture app;
    Reporting reporting;
    app.backend().on("GET", "/Auth/IsValidToken", CannedReply::json(401, "{}"));
    auto bare = monitoredHttpClient();
    call(*bare, request("GET", app.backend().url(QStringLiteral("/Auth/IsValidToken")).toString()));
    QCOMPARE(reporting.captured(), 0);
    // It still leaves its record and breadcrumbs.
    const auto calls = RecentApiCalls::entries();
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).at("status").as_int64(), 401);
    const auto crumbs = CrashReportClient::instance().breadcrumbs();
    QVERIFY(std::any_of(crumbs.begin(), crumbs.end(), [](const Breadcrumb &b) { return b.category == "http"; }));
}

void TestCrashReport::transportFailureHasNoStatus()
{
    AppFixture app;
    Reporting reporting;
    app.backend().on("GET", "/Slow", CannedReply::neverAnswer());
    auto bare = monitoredHttpClient();
    bare->setTimeouts(200, 200);
    call(*bare, request("GET", app.backend().url(QStringLiteral("/Slow")).toString() + QStringLiteral("?token=abc")));
    const Envelope e = reporting.waitFor(1);
    QCOMPARE(text(e.event.at("level")), QStringLiteral("error"));
    QCOMPARE(e.event.at("fingerprint").as_array().back(), "connectionTimeout");
    QCOMPARE(text(obj(e.event.at("tags")).at("api.status")), QStringLiteral("no-response"));
    const auto &response = obj(obj(e.event.at("contexts")).at("api_response"));
    QVERIFY(response.at("status").is_null());
    QVERIFY(response.at("headers").is_null());
    QCOMPARE(text(response.at("reason")), QStringLiteral("Connection timeout"));
    const auto &call0 = obj(obj(obj(e.event.at("contexts")).at("recent_api_calls")).at("calls").as_array().at(0));
    QCOMPARE(text(call0.at("status")), QStringLiteral("no-response"));
    QCOMPARE(text(call0.at("endpoint")), QStringLiteral("GET /Slow"));
    const QByteArray sent = reporting.sink.requestsTo(QStringLiteral("/api/42/envelope/")).at(0).body;
    QVERIFY(!sent.contains("token=abc"));
}

void TestCrashReport::refusedRepliesLeaveBreadcrumbsOnly()
{
    AppFixture app;
    Reporting reporting;
    app.backend().on("POST", "/Save", CannedReply::json(200, R"({"success":false,"errors":["A","B"]})"));
    app.backend().on("POST", "/Save2", CannedReply::json(200, R"({"Success":"false"})"));
    app.backend().on("POST", "/Missing", CannedReply::json(404, R"({"success":false,"errors":["No route"]})"));
    call(Api::instance().client(), request("POST", QStringLiteral("/Save"), QByteArray("{}")));
    call(Api::instance().client(), request("POST", QStringLiteral("/Save2"), QByteArray("{}")));
    call(Api::instance().client(), request("POST", QStringLiteral("/Missing"), QByteArray("{}")));
    QCOMPARE(reporting.captured(), 0);
    QStringList refusals;
    for (const auto &b : CrashReportClient::instance().breadcrumbs()) {
        if (b.category == QLatin1String("api.refused"))
            refusals << b.message;
    }
    QCOMPARE(refusals.size(), 3);
    QCOMPARE(refusals.at(0), QStringLiteral("POST /Save — success=false: A; B"));
    QCOMPARE(refusals.at(1), QStringLiteral("POST /Save2 — success=false"));
    QVERIFY2(refusals.at(2).startsWith(QStringLiteral("POST /Missing — HTTP 404: ")), qPrintable(refusals.at(2)));
}

void TestCrashReport::recordKeepsTheLastFiveRedacted()
{
    AppFixture app;
    Reporting reporting;
    const QByteArray longBody(2000, 'x');
    app.backend().on("GET", "/Long", CannedReply::text(200, longBody));
    app.backend().on("*", "/Echo", CannedReply::json(200, R"({"ok":true})"));
    for (int i = 1; i <= 5; ++i)
        app.backend().on("GET", QStringLiteral("/Echo/%1").arg(i), CannedReply::json(200, R"({"ok":true})"));
    for (int i = 1; i <= 5; ++i)
        call(Api::instance().client(), request("GET", QStringLiteral("/Echo/%1").arg(i)));
    QCOMPARE(RecentApiCalls::entries().size(), 5);
    call(Api::instance().client(), request("GET", QStringLiteral("/Long")));
    auto calls = RecentApiCalls::entries();
    QCOMPARE(calls.size(), 5);
    QCOMPARE(text(calls.front().at("endpoint")), QStringLiteral("GET /Echo/2"));
    QCOMPARE(text(calls.back().at("response")),
             QString(1500, QLatin1Char('x')) + QStringLiteral("… [truncated, 2000 chars total]"));

    call(Api::instance().client(),
         request("POST", QStringLiteral("/Echo"),
                 QByteArray("note for eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl and Bearer abc.def")));
    calls = RecentApiCalls::entries();
    QCOMPARE(text(calls.back().at("payload")), QStringLiteral("note for [redacted] and Bearer [redacted]"));
    QCOMPARE(obj(calls.back().at("response")).at("ok").as_bool(), true);
    QVERIFY(!calls.back().contains("failure"));
}

void TestCrashReport::emptyAddressSendsNothing()
{
    AppFixture app;
    Reporting reporting(false);
    QVERIFY(!CrashReportClient::instance().isEnabled());
    app.backend().on("GET", "/Boom", CannedReply::json(500, "{}"));
    call(Api::instance().client(), request("GET", QStringLiteral("/Boom")));
    AppFixture::closeOverlays();
    QCOMPARE(reporting.captured(), 0);
    QCOMPARE(reporting.sink.requests().size(), 0);
}

void TestCrashReport::escapedTaskFailures_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("kind"); // empty: dropped
    QTest::addRow("plain failure") << std::make_exception_ptr(std::runtime_error("boom")) << "runtime_error";
    QTest::addRow("service failure with status") << std::make_exception_ptr(
        ServiceError(ServiceError::Kind::Status, QStringLiteral("Failed to load data, status code: 404"), 404, true)) << "";
    QTest::addRow("no records") << std::make_exception_ptr(ServiceError(ServiceError::Kind::Status, QStringLiteral("No records exists!"), 404, true)) << "";
    QTest::addRow("update manifest") << std::make_exception_ptr(
        std::runtime_error("GET https://files/version.json failed")) << "";
    QTest::addRow("host look-up") << std::make_exception_ptr(std::runtime_error("Host files.invalid not found")) << "";
    QTest::addRow("request error of the client") << std::make_exception_ptr(ServiceError::fromClient(
        FailureKind::ConnectionError, QStringLiteral("anything"), HttpRequest{})) << "";
    QTest::addRow("thrown text") << std::make_exception_ptr(QStringLiteral("oops")) << "";
    QTest::addRow("bearer in text") << std::make_exception_ptr(std::logic_error("Bearer abcdef failed")) << "logic_error";
}

void TestCrashReport::escapedTaskFailures()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, kind);
    AppFixture app;
    Reporting reporting;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error: probe: ")));
    bool ended = false;
    launch([](std::exception_ptr e, bool *ended) -> QCoro::Task<void> {
        *ended = true;
        co_await throwing(e);
    }(error, &ended), QStringLiteral("probe"));
    QTRY_VERIFY(ended);
    QTest::qWait(0);
    if (kind.isEmpty()) {
        QCOMPARE(reporting.captured(), 0);
        return;
    }
    const auto event = reporting.waitFor(1).event;
    const auto &exception = obj(obj(event.at("exception")).at("values").as_array().at(0));
    QCOMPARE(text(exception.at("type")), kind);
    QVERIFY(!text(exception.at("value")).contains(QStringLiteral("abcdef")));
    QCOMPARE(text(obj(event.at("tags")).at("task")), QStringLiteral("probe"));
    // No API call was made: no recent calls travel.
    QVERIFY(!event.contains("contexts") || !obj(event.at("contexts")).contains("recent_api_calls"));
}

void TestCrashReport::failuresShownToTheOperatorAreBreadcrumbs()
{
    AppFixture app;
    Reporting reporting;
    // A picture that cannot be read: the service told the operator, and the
    // button shows FAILED.
    auto *button = new AnimatedButton(QStringLiteral("SAVE"), &app.window());
    button->setAction([]() -> QCoro::Task<bool> {
        co_await QCoro::Task<void>([]() -> QCoro::Task<void> { co_return; }());
        throw ServiceError(ServiceError::Kind::Local,
                           QStringLiteral(R"(Failed to compress image: File not found: C:\Users\ann.lee\Pictures\IMG_0042.jpg)"),
                           std::nullopt, true);
    });
    QSignalSpy states(button, &AnimatedButton::stateChanged);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error: button SAVE: ")));
    button->click();
    QTRY_VERIFY(states.count() >= 2);
    QCOMPARE(states.at(1).first().value<AnimatedButton::State>(), AnimatedButton::State::Error);
    QTest::qWait(0);

    QCOMPARE(reporting.captured(), 0);
    const auto crumbs = CrashReportClient::instance().breadcrumbs();
    QVERIFY(!crumbs.isEmpty());
    const Breadcrumb &last = crumbs.back();
    QCOMPARE(last.category, QStringLiteral("task"));
    QCOMPARE(last.level, CrashLevel::Warning);
    QCOMPARE(last.message, QStringLiteral("button SAVE: Failed to compress image: File not found: IMG_0042.jpg"));
}

void TestCrashReport::escapedFailuresAreRateLimited()
{
    AppFixture app;
    Reporting reporting;
    auto fail = [](std::exception_ptr error, const QString &task) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Error: ") + task));
        bool ended = false;
        launch([](std::exception_ptr e, bool *ended) -> QCoro::Task<void> {
            *ended = true;
            co_await throwing(e);
        }(error, &ended), task);
        QTRY_VERIFY(ended);
        QTest::qWait(0);
    };
    const auto unreadable = std::make_exception_ptr(std::runtime_error("cannot open /home/ann/Pictures/IMG_1.jpg"));

    fail(unreadable, QStringLiteral("button SAVE"));
    const Envelope first = reporting.waitFor(1);
    const auto &exception = obj(obj(first.event.at("exception")).at("values").as_array().at(0));
    QCOMPARE(text(exception.at("value")), QStringLiteral("cannot open IMG_1.jpg"));

    // The same failure again within 30 s is not reported; another kind is.
    reporting.now = reporting.now.addSecs(20);
    fail(unreadable, QStringLiteral("button SAVE"));
    QCOMPARE(reporting.captured(), 1);
    fail(std::make_exception_ptr(std::logic_error("broken")), QStringLiteral("button SAVE"));
    QCOMPARE(reporting.captured(), 2);

    // 30 s after the first report it is reported again.
    reporting.now = reporting.now.addSecs(10);
    fail(unreadable, QStringLiteral("button SAVE"));
    QCOMPARE(reporting.captured(), 3);
}

void TestCrashReport::routeChangesLeaveBreadcrumbs()
{
    AppFixture app;
    Reporting reporting;
    Navigator::instance().offAllNamed(QStringLiteral("/login"));
    Navigator::instance().offAllNamed(QStringLiteral("/reset_password"));
    const auto crumbs = CrashReportClient::instance().breadcrumbs();
    QVERIFY(!crumbs.isEmpty());
    const Breadcrumb &last = crumbs.back();
    QCOMPARE(last.category, QStringLiteral("navigation"));
    QCOMPARE(last.data.at("from"), "/login");
    QCOMPARE(last.data.at("to"), "/reset_password");
}

void TestCrashReport::userScope()
{
    AppFixture app;
    Reporting reporting;
    User ann;
    ann.id = QStringLiteral("u-7");
    ann.firstName = QStringLiteral("Ann");
    ann.role = QStringLiteral("operator");
    ann.siteLocation = QStringLiteral("QUAV");
    CrashReportConfig::setUser(ann);
    auto user = CrashReportClient::instance().user();
    QVERIFY(user);
    QCOMPARE(user->name, QStringLiteral("Ann"));
    QCOMPARE(user->data, (boost::json::object{{"role", "operator"}, {"siteLocation", "QUAV"}}));

    // Without id, user name or e-mail the scope keeps its user.
    User nobody;
    nobody.firstName = QStringLiteral("Lee");
    CrashReportConfig::setUser(nobody);
    QCOMPARE(CrashReportClient::instance().user()->id, QStringLiteral("u-7"));

    User blank;
    blank.username = QStringLiteral("b");
    blank.firstName = QString();
    blank.lastName = QString();
    CrashReportConfig::setUser(blank);
    QCOMPARE(CrashReportClient::instance().user()->name, QString());
    QVERIFY(CrashReportClient::instance().user()->data.empty());

    runTask(CrashReportConfig::clearUser());
    QVERIFY(!CrashReportClient::instance().user());
}

void TestCrashReport::hubEventsBecomeBreadcrumbs()
{
    AppFixture app;
    Reporting reporting;
    const QDateTime started = reporting.now;
    reporting.now = reporting.now.addMSecs(850);
    HubEventLog::record(QStringLiteral("Connected"),
                        {{"connectionId", "c-1"}, {"yardLocation", "QUAV"}}, false, started);
    HubEventLog::record(QStringLiteral("Disconnected"), {{"error", nullptr}});
    HubEventLog::record(QStringLiteral("Disconnected"),
                        {{"error", "closed by https://user:pw@hub.example.com/hubs/x?access_token=eyJa.eyJb.c"}}, true);
    HubEventLog::record(QStringLiteral("JoinYardGroup"), {{"auth", boost::json::object{{"token", "t"}, {"yard", "Q"}}}});
    CrashReportRealtimeMonitor::record(QLatin1String(CrashReportRealtimeMonitor::kPlacementCategory),
                                       QStringLiteral("Disconnected"), {}, std::nullopt, true);

    const auto crumbs = CrashReportClient::instance().breadcrumbs().mid(0);
    QCOMPARE(crumbs.size(), 5);
    const Breadcrumb &connected = crumbs.at(0);
    QCOMPARE(connected.category, QStringLiteral("container-assignment"));
    QCOMPARE(connected.message, QStringLiteral("Connected"));
    QCOMPARE(connected.level, CrashLevel::Info);
    QCOMPARE(connected.data,
             (boost::json::object{{"duration_ms", 850}, {"connectionId", "c-1"}, {"yardLocation", "QUAV"}}));
    QCOMPARE(crumbs.at(1).level, CrashLevel::Info);
    QVERIFY(crumbs.at(1).data.at("error").is_null());
    QCOMPARE(crumbs.at(2).level, CrashLevel::Warning);
    QCOMPARE(crumbs.at(2).data.at("error"), "closed by https://hub.example.com/hubs/x");
    QCOMPARE(crumbs.at(3).data.at("auth"), (boost::json::object{{"token", "[redacted]"}, {"yard", "Q"}}));
    QCOMPARE(crumbs.at(4).category, QStringLiteral("yard-map-placements"));
    QCOMPARE(crumbs.at(4).level, CrashLevel::Warning);
    QVERIFY(crumbs.at(4).data.empty());
}

void TestCrashReport::screenshotIsMasked()
{
    AppFixture app;
    Reporting reporting;
    auto *label = new QLabel(QStringLiteral("SECRET TEXT"), &app.window());
    label->setObjectName(QStringLiteral("probeLabel"));
    label->setGeometry(100, 100, 300, 60);
    label->setStyleSheet(QStringLiteral("background: white; color: black;"));
    label->show();
    app.window().resize(2000, 1000);
    CrashEvent event;
    event.level = CrashLevel::Error;
    event.message = CrashMessage{QStringLiteral("probe"), {}, {}};
    QVERIFY(!CrashReportClient::instance().captureEvent(event).isEmpty());
    const Envelope e = reporting.waitFor(1);
    QVERIFY(e.screenshot);
    const QImage image = QImage::fromData(*e.screenshot, "PNG");
    // Fitted into 1280 x 1280, keeping the window's shape.
    QCOMPARE(image.size(), QSize(1280, 640));
    // Where the label was, only the mask shows.
    const QRect labelArea(64, 64, 192, 38);
    const QRgb mask = image.pixel(labelArea.center());
    for (int x = labelArea.left() + 2; x < labelArea.right() - 2; x += 3) {
        for (int y = labelArea.top() + 2; y < labelArea.bottom() - 2; y += 3)
            QCOMPARE(image.pixel(x, y), mask);
    }

    // A second capture within 2 s gets no screenshot.
    reporting.now = reporting.now.addMSecs(500);
    CrashReportClient::instance().captureEvent(event);
    QVERIFY(!reporting.waitFor(2).screenshot);
}

QTEST_MAIN(TestCrashReport)
#include "tst_crash_report.moc"
