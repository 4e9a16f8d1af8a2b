// The stand-in back end, run in-process on a loopback port and called over
// HTTP as the application calls it.

#include "dashboard_data.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"
#include "task_runner.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <chrono>
#include <memory>

using namespace yard::standin;
using yard::test::runTask;

namespace {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Answer
{
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;

    boost::json::object json() const
    {
        boost::system::error_code failure;
        boost::json::value value = boost::json::parse(
            boost::json::string_view(body.constData(), std::size_t(body.size())), failure);
        if (failure || !value.is_object())
            return {};
        return value.as_object();
    }
};

QCoro::Task<Answer> call(QNetworkAccessManager *nam, QByteArray method, QUrl url,
                         QByteArray body = {}, Headers headers = {})
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = nam->sendCustomRequest(request, method, body);
    co_await reply;
    Answer answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.error = reply->error();
    reply->deleteLater();
    co_return answer;
}

QString text(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    if (!value || !value->is_string())
        return {};
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

QByteArray loginBody(const QString &email, const QString &password)
{
    return QStringLiteral(R"({"email":"%1","password":"%2"})").arg(email, password).toUtf8();
}

QString drawPassword()
{
    // Letters first, so the upper-case form always differs.
    return QStringLiteral("pw") + QString::number(QRandomGenerator::system()->generate64(), 36);
}

} // namespace

class TstStandin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void signIn_data();
    void signIn();
    void signInReturnsTheOperatorAndTokens();
    void secondOperatorSignsInWithItsOwnPassword();
    void tokenCheck_data();
    void tokenCheck();
    void signOutEndsOnlyItsOwnSession();
    void sessionsOutlastARestart_data();
    void sessionsOutlastARestart();
    void updateIsOfferedOnlyWhenAsked_data();
    void updateIsOfferedOnlyWhenAsked();
    void routesNeedASignedInUser();
    void unknownRouteIs404_data();
    void unknownRouteIs404();
    void crashReportEnvelopeIsLogged();
    void employeePictureIsLargeAndSmooth();
    void logHoldsNoSecrets();
    void dayScaleMultipliesTheDay();

private:
    // Starts a server; the previous one, if any, goes.
    void startServer(std::chrono::seconds tokenLifetime = std::chrono::hours(12), const QString &dataDir = {},
                     bool offerUpdate = false);
    QUrl url(const QString &path) const;
    QByteArray signIn(const QString &email, const QString &password);

    QString m_password;
    QStringList m_log;
    std::unique_ptr<StandinServer> m_server;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};

void TstStandin::init()
{
    m_nam = std::make_unique<QNetworkAccessManager>();
    m_nam->setProxy(QNetworkProxy::NoProxy);
    startServer();
}

void TstStandin::cleanup()
{
    m_nam.reset();
    m_server.reset();
    m_log.clear();
}

void TstStandin::startServer(std::chrono::seconds tokenLifetime, const QString &dataDir, bool offerUpdate)
{
    m_server.reset();
    m_password = drawPassword();
    StandinOptions options;
    options.demoUser = QStringLiteral("operator@eastpier.yard");
    options.demoPassword = m_password;
    options.tokenLifetime = tokenLifetime;
    options.dataDir = dataDir;
    options.offerUpdate = offerUpdate;
    options.log = [this](const QString &line) { m_log << line; };
    m_server = std::make_unique<StandinServer>(options);
    QVERIFY2(m_server->listen(QHostAddress::LocalHost, 0), qPrintable(m_server->errorString()));
}

QUrl TstStandin::url(const QString &path) const
{
    QUrl url = m_server->baseUrl();
    url.setPath(path);
    return url;
}

QByteArray TstStandin::signIn(const QString &email, const QString &password)
{
    const Answer answer =
        runTask(call(m_nam.get(), "POST", url("/Auth/Login"), loginBody(email, password)));
    const boost::json::object reply = answer.json();
    const boost::json::value *data = reply.if_contains("data");
    if (answer.status != 200 || !data || !data->is_object())
        return {};
    return text(data->as_object(), "accessToken").toUtf8();
}

void TstStandin::signIn_data()
{
    QTest::addColumn<QByteArray>("body"); // "%password" stands for the demo password
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("success");
    QTest::addColumn<QString>("message");

    QTest::newRow("right credentials")
        << QByteArray(R"({"email":"operator@eastpier.yard","password":"%password"})") << 200
        << true << "Login successful";
    QTest::newRow("user name in other case, with blanks")
        << QByteArray(R"({"email":"  Operator@EastPier.yard ","password":"%password"})")
        << 200 << true << "Login successful";
    QTest::newRow("with device facts")
        << QByteArray(R"({"email":"operator@eastpier.yard","password":"%password",)"
                      R"("deviceLocationIP":{"deviceInfo":["appVersion=1.0.0"]}})")
        << 200 << true << "Login successful";
    QTest::newRow("wrong password")
        << QByteArray(R"({"email":"operator@eastpier.yard","password":"%passwordX"})") << 200
        << false << "Invalid email or password.";
    QTest::newRow("password in other case")
        << QByteArray(R"({"email":"operator@eastpier.yard","password":"%PASSWORD"})") << 200
        << false << "Invalid email or password.";
    QTest::newRow("empty password")
        << QByteArray(R"({"email":"operator@eastpier.yard","password":""})") << 200 << false
        << "Invalid email or password.";
    QTest::newRow("unknown user")
        << QByteArray(R"({"email":"someone@eastpier.yard","password":"%password"})") << 200
        << false << "Invalid email or password.";
    QTest::newRow("not JSON") << QByteArray("email=operator") << 400 << false
                              << "Email and password are required.";
    QTest::newRow("JSON list") << QByteArray(R"(["operator@eastpier.yard"])") << 400 << false
                               << "Email and password are required.";
    QTest::newRow("no password") << QByteArray(R"({"email":"operator@eastpier.yard"})") << 400
                                 << false << "Email and password are required.";
    QTest::newRow("password not a text")
        << QByteArray(R"({"email":"operator@eastpier.yard","password":123456})") << 400
        << false << "Email and password are required.";
    QTest::newRow("empty body") << QByteArray() << 400 << false
                                << "Email and password are required.";
}

void TstStandin::signIn()
{
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QFETCH(bool, success);
    QFETCH(QString, message);

    body.replace("%password", m_password.toUtf8());
    body.replace("%PASSWORD", m_password.toUpper().toUtf8());
    const Answer answer = runTask(call(m_nam.get(), "POST", url("/Auth/Login"), body));
    QCOMPARE(answer.status, status);
    const boost::json::object reply = answer.json();
    QVERIFY(reply.contains("success"));
    QCOMPARE(reply.at("success").as_bool(), success);
    QCOMPARE(text(reply, "message"), message);
    QCOMPARE(reply.contains("data"), success);
}

void TstStandin::signInReturnsTheOperatorAndTokens()
{
    const QByteArray body =
        QStringLiteral(R"({"email":"operator@eastpier.yard","password":"%1",)"
                       R"("deviceLocationIP":{"deviceInfo":["appVersion=1.0.0",)"
                       R"("platform=Windows","deviceName=YARD-PC-07"]}})")
            .arg(m_password)
            .toUtf8();
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    const Answer answer = runTask(call(m_nam.get(), "POST", url("/Auth/Login"), body));
    QCOMPARE(answer.status, 200);
    const boost::json::object data = answer.json().at("data").as_object();

    // The user record: all its keys, in the order the client writes them back.
    const boost::json::object &user = data.at("userData").as_object();
    QStringList keys;
    for (const auto &entry : user)
        keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    QCOMPARE(keys, (QStringList{"id", "pid", "username", "firstName", "lastName", "email",
                                "phoneNumber", "role", "jobTitle", "department", "company",
                                "companyId", "companyCode", "punchType", "siteLocation",
                                "avatar", "driverCode", "driverLicenseNumber", "portPass",
                                "deviceName", "ability"}));
    QCOMPARE(text(user, "firstName"), QStringLiteral("Dana"));
    QCOMPARE(text(user, "lastName"), QStringLiteral("Reyes"));
    QCOMPARE(text(user, "email"), QStringLiteral("operator@eastpier.yard"));
    QCOMPARE(text(user, "role"), QStringLiteral("Operator"));
    QCOMPARE(text(user, "jobTitle"), QStringLiteral("Yard Operator"));
    QCOMPARE(text(user, "company"), QStringLiteral("Rivodave Logistics"));
    QCOMPARE(text(user, "siteLocation"), QStringLiteral("EASTPIER"));
    QCOMPARE(text(user, "avatar"), QStringLiteral("dana.reyes.png"));
    QCOMPARE(text(user, "deviceName"), QStringLiteral("YARD-PC-07"));
    QVERIFY(user.at("pid").is_int64());
    QVERIFY(user.at("portPass").is_null());
    QCOMPARE(boost::json::serialize(user.at("ability")),
             std::string(R"([{"action":"manage","subject":"all"}])"));

    // Two distinct tokens shaped like JSON web tokens, the access token
    // expiring in 12 hours.
    const QByteArray access = text(data, "accessToken").toUtf8();
    const QByteArray refresh = text(data, "refreshToken").toUtf8();
    QVERIFY(!access.isEmpty());
    QVERIFY(access != refresh);
    for (const QByteArray &token : {access, refresh}) {
        const QList<QByteArray> parts = token.split('.');
        QCOMPARE(parts.size(), 3);
        for (const QByteArray &part : parts) {
            QVERIFY(!part.isEmpty());
            QVERIFY(!part.contains('=') && !part.contains('+') && !part.contains('/'));
        }
    }
    const QByteArray payload = QByteArray::fromBase64(
        access.split('.').at(1), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const boost::json::object claims =
        boost::json::parse(std::string_view(payload.constData(), std::size_t(payload.size())))
            .as_object();
    QCOMPARE(text(claims, "sub"), text(user, "id"));
    const qint64 expires = claims.at("exp").as_int64();
    QVERIFY(expires >= before + 12 * 3600);
    QVERIFY(expires <= QDateTime::currentSecsSinceEpoch() + 12 * 3600);
}

void TstStandin::secondOperatorSignsInWithItsOwnPassword()
{
    const QString second = QStringLiteral("operator2@eastpier.yard");
    // Without its password there is no second operator.
    QVERIFY(signIn(second, m_password).isEmpty());

    m_server.reset();
    StandinOptions options;
    options.demoPassword = m_password;
    options.secondPassword = drawPassword();
    options.log = [this](const QString &line) { m_log << line; };
    m_server = std::make_unique<StandinServer>(options);
    QVERIFY2(m_server->listen(QHostAddress::LocalHost, 0), qPrintable(m_server->errorString()));

    QVERIFY(signIn(second, m_password).isEmpty());
    QVERIFY(signIn(QStringLiteral("operator@eastpier.yard"), options.secondPassword).isEmpty());
    const Answer answer = runTask(call(m_nam.get(), "POST", url("/Auth/Login"), loginBody(second, options.secondPassword)));
    QCOMPARE(answer.status, 200);
    const boost::json::object user = answer.json().at("data").as_object().at("userData").as_object();
    QCOMPARE(text(user, "firstName"), QStringLiteral("Sam"));
    QCOMPARE(text(user, "email"), second);
    QVERIFY(user.at("avatar").is_null());
    // A session of its own, beside the first operator's.
    const QByteArray first = signIn(QStringLiteral("operator@eastpier.yard"), m_password);
    QVERIFY(!first.isEmpty());
    QVERIFY(!text(answer.json().at("data").as_object(), "accessToken").isEmpty());
}

void TstStandin::tokenCheck_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("valid");

    QTest::newRow("access token") << "access" << true;
    QTest::newRow("no header") << "none" << false;
    QTest::newRow("scheme only") << "scheme only" << false;
    QTest::newRow("unknown token") << "unknown" << false;
    QTest::newRow("altered token") << "altered" << false;
    QTest::newRow("refresh token") << "refresh" << false;
    QTest::newRow("after sign-out") << "signed out" << false;
    QTest::newRow("expired") << "expired" << false;
    QTest::newRow("issued by an earlier run") << "earlier run" << false;
}

void TstStandin::tokenCheck()
{
    QFETCH(QString, kind);
    QFETCH(bool, valid);

    if (kind == "expired")
        startServer(std::chrono::seconds(0));
    const QByteArray earlier = signIn("operator@eastpier.yard", m_password);
    if (kind == "earlier run")
        startServer();

    const Answer login = runTask(call(m_nam.get(), "POST", url("/Auth/Login"),
                                      loginBody("operator@eastpier.yard", m_password)));
    const boost::json::object data = login.json().at("data").as_object();
    const QByteArray access = text(data, "accessToken").toUtf8();
    const QByteArray refresh = text(data, "refreshToken").toUtf8();

    Headers headers;
    if (kind == "access" || kind == "expired")
        headers = {{"Authorization", "Bearer " + access}};
    else if (kind == "scheme only")
        headers = {{"Authorization", "Bearer "}};
    else if (kind == "unknown")
        headers = {{"Authorization", "Bearer eyJhbGciOiJIUzI1NiJ9.e30.c2lnbmF0dXJl"}};
    else if (kind == "altered")
        headers = {{"Authorization", "Bearer " + access.chopped(2) + "AA"}};
    else if (kind == "refresh")
        headers = {{"Authorization", "Bearer " + refresh}};
    else if (kind == "earlier run")
        headers = {{"Authorization", "Bearer " + earlier}};
    else if (kind == "signed out") {
        headers = {{"Authorization", "Bearer " + access}};
        QCOMPARE(runTask(call(m_nam.get(), "GET", url("/Auth/Logout"), {}, headers)).status,
                 200);
    }

    const Answer check =
        runTask(call(m_nam.get(), "GET", url("/Auth/IsValidToken"), {}, headers));
    QCOMPARE(check.status, valid ? 200 : 401);
    QCOMPARE(check.body, valid ? QByteArray(R"({"success":true,"isValid":true})")
                               : QByteArray(R"({"success":false,"isValid":false})"));
}

void TstStandin::signOutEndsOnlyItsOwnSession()
{
    const QByteArray first = signIn("operator@eastpier.yard", m_password);
    const QByteArray second = signIn("operator@eastpier.yard", m_password);
    QVERIFY(!first.isEmpty() && !second.isEmpty());

    const Answer logout = runTask(call(m_nam.get(), "GET", url("/Auth/Logout"), {},
                                       {{"Authorization", "Bearer " + first}}));
    QCOMPARE(logout.status, 200);
    QCOMPARE(logout.body, QByteArray(R"({"success":true,"messages":["Logged out"]})"));

    const auto check = [this](const QByteArray &token) {
        return runTask(call(m_nam.get(), "GET", url("/Auth/IsValidToken"), {},
                            {{"Authorization", "Bearer " + token}}))
            .status;
    };
    QCOMPARE(check(first), 401);
    QCOMPARE(check(second), 200);

    // Signing out twice: the token is no longer good for anything.
    const Answer again = runTask(call(m_nam.get(), "GET", url("/Auth/Logout"), {},
                                      {{"Authorization", "Bearer " + first}}));
    QCOMPARE(again.status, 401);
}

void TstStandin::sessionsOutlastARestart_data()
{
    QTest::addColumn<bool>("signedOut");
    QTest::addColumn<int>("afterRestart");

    QTest::newRow("signed in") << false << 200;
    QTest::newRow("signed out") << true << 401;
}

void TstStandin::sessionsOutlastARestart()
{
    QFETCH(bool, signedOut);
    QFETCH(int, afterRestart);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString dataDir = folder.filePath(QStringLiteral("standin"));
    startServer(std::chrono::hours(12), dataDir);
    const QByteArray access = signIn(QStringLiteral("operator@eastpier.yard"), m_password);
    QVERIFY(!access.isEmpty());
    const auto check = [this](const QByteArray &token) {
        return runTask(call(m_nam.get(), "GET", url("/Auth/IsValidToken"), {}, {{"Authorization", "Bearer " + token}}))
            .status;
    };
    if (signedOut)
        QCOMPARE(runTask(call(m_nam.get(), "GET", url("/Auth/Logout"), {}, {{"Authorization", "Bearer " + access}}))
                     .status,
                 200);

    // A new run on the same folder knows the session as it was left.
    startServer(std::chrono::hours(12), dataDir);
    QCOMPARE(check(access), afterRestart);
    QCOMPARE(check(access + "x"), 401);

    // The file is the user's alone and holds no token.
    QFile sessions(QDir(dataDir).filePath(QStringLiteral("sessions.json")));
    QCOMPARE(sessions.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(QFileInfo(dataDir).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    QVERIFY(sessions.open(QIODevice::ReadOnly));
    const QByteArray stored = sessions.readAll();
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains(access));
    QVERIFY(!stored.contains(access.split('.').at(2)));
}

void TstStandin::updateIsOfferedOnlyWhenAsked_data()
{
    QTest::addColumn<bool>("offerUpdate");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("installerStatus");

    QTest::newRow("not asked") << false << "0.0.0" << 404;
    QTest::newRow("asked") << true << "1.0.1" << 200;
}

void TstStandin::updateIsOfferedOnlyWhenAsked()
{
    QFETCH(bool, offerUpdate);
    QFETCH(QString, version);
    QFETCH(int, installerStatus);

    qunsetenv("STANDIN_UPDATE_VERSION");
    startServer(std::chrono::hours(12), QString(), offerUpdate);
    const Answer manifest = runTask(call(m_nam.get(), "GET", url(QStringLiteral("/$web/version.json"))));
    QCOMPARE(manifest.status, 200);
    QCOMPARE(text(manifest.json(), "version"), version);
    QCOMPARE(manifest.json().at("windows_url").is_string(), offerUpdate);
    const Answer installer = runTask(call(m_nam.get(), "GET",
                                          url(QStringLiteral("/$web/builds/rivodave-calvoro-setup-1.0.1.exe"))));
    QCOMPARE(installer.status, installerStatus);
}

void TstStandin::routesNeedASignedInUser()
{
    const Answer anonymous = runTask(call(m_nam.get(), "GET", url("/Auth/Logout")));
    QCOMPARE(anonymous.status, 401);
    QCOMPARE(anonymous.body, QByteArray(R"({"success":false,"errors":["Unauthorized"]})"));

    // A route added later is guarded the same way and sees who is signed in.
    m_server->addRoute("GET", "/Yard/{code}/Name", StandinServer::Access::SignedIn,
                       [](const StandinCall &call, StandinData &data) {
                           for (const StandinYard &yard : data.yards) {
                               if (yard.code != call.params.value("code"))
                                   continue;
                               yard::ServedReply reply;
                               reply.body = yard.name.toUtf8() + " for " + call.subject->toUtf8();
                               reply.contentType = "text/plain";
                               return reply;
                           }
                           return errorReply(404, "No such yard");
                       });
    QCOMPARE(runTask(call(m_nam.get(), "GET", url("/Yard/EASTPIER/Name"))).status, 401);
    QCOMPARE(runTask(call(m_nam.get(), "GET", url("/Yard/EASTPIER/Name"), {},
                          {{"Authorization", "Bearer not-a-token"}}))
                 .status,
             401);
    const QByteArray token = signIn("operator@eastpier.yard", m_password);
    const Answer named = runTask(call(m_nam.get(), "GET", url("/Yard/EASTPIER/Name"), {},
                                      {{"Authorization", "Bearer " + token}}));
    QCOMPARE(named.status, 200);
    QCOMPARE(named.body, QByteArray("East Pier for 3f6b2c1e-8a4d-4e7b-9c15-0d2a7e9b4f61"));

    // A placeholder takes one whole segment, an encoded "/" included.
    QUrl encoded = url("/");
    encoded.setPath("/Yard/EAST%2FPIER/Name", QUrl::StrictMode);
    const Answer other = runTask(call(m_nam.get(), "GET", encoded, {},
                                      {{"Authorization", "Bearer " + token}}));
    QCOMPARE(other.status, 404);
    QCOMPARE(other.body, QByteArray(R"({"success":false,"errors":["No such yard"]})"));
}

void TstStandin::unknownRouteIs404_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");

    QTest::newRow("unknown path") << QByteArray("POST") << "/Equipment/NoSuchList";
    QTest::newRow("known path, other method") << QByteArray("GET") << "/Auth/Login";
    QTest::newRow("near miss") << QByteArray("GET") << "/Auth/IsValidToken/";
    QTest::newRow("crash reports without a project") << QByteArray("POST") << "/api//envelope/";
}

void TstStandin::unknownRouteIs404()
{
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    const Answer answer = runTask(call(m_nam.get(), method, url(path), "{}"));
    QCOMPARE(answer.status, 404);
    QCOMPARE(answer.body, QStringLiteral(R"({"success":false,"errors":["No route for %1 %2"]})")
                              .arg(QString::fromLatin1(method), path)
                              .toUtf8());
}

// The demo operator's picture fills the profile's 140 px avatar on a
// high-density screen without steps along its edges.
void TstStandin::employeePictureIsLargeAndSmooth()
{
    const Answer answer = runTask(call(m_nam.get(), "GET", url("/employee-pictures/dana.reyes.png")));
    QCOMPARE(answer.status, 200);
    const QImage picture = QImage::fromData(answer.body, "PNG");
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() >= 280 && picture.height() >= 280);
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2)
            colours.insert(picture.pixel(x, y));
    // Three flat colours and the blends of their edges.
    QVERIFY2(colours.size() > 12, qPrintable(QString::number(colours.size())));
}

void TstStandin::crashReportEnvelopeIsLogged()
{
    const QByteArray event = R"({"event_id":"9f2c","level":"error","message":"boom"})";
    const QByteArray picture("\x89PNG\r\n\x1a\n\x00\x01\x02", 11);
    const QByteArray envelope =
        R"({"event_id":"9f2c","sent_at":"2025-03-01T08:00:00.000Z"})" "\n"
        R"({"type":"event"})" "\n"
        + event + "\n"
        R"({"type":"attachment","length":11,"filename":"screenshot.png"})" "\n"
        + picture + "\n";

    const Answer answer =
        runTask(call(m_nam.get(), "POST", url("/api/4507/envelope/"), envelope,
                     {{"Content-Type", "application/octet-stream"}}));
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.body, QByteArray("{}"));

    QStringList reports;
    for (const QString &line : std::as_const(m_log)) {
        if (line.startsWith("[crash-report] "))
            reports << line.mid(15);
    }
    QCOMPARE(reports,
             (QStringList{R"({"event_id":"9f2c","sent_at":"2025-03-01T08:00:00.000Z"})",
                          R"({"type":"event"})", QString::fromUtf8(event),
                          R"({"type":"attachment","length":11,"filename":"screenshot.png"})",
                          "<attachment item, 11 bytes>"}));
    QVERIFY(m_log.contains("POST /api/4507/envelope/ 200"));
}

void TstStandin::logHoldsNoSecrets()
{
    const QByteArray token = signIn("operator@eastpier.yard", m_password);
    QVERIFY(!token.isEmpty());
    runTask(call(m_nam.get(), "GET", url("/Auth/IsValidToken"), {},
                 {{"Authorization", "Bearer " + token}}));
    runTask(call(m_nam.get(), "GET", url("/Auth/Logout"), {},
                 {{"Authorization", "Bearer " + token}}));
    runTask(call(m_nam.get(), "GET", url("/Lookup/" + QString::fromLatin1(token))));

    QCOMPARE(m_log.mid(0, 3), (QStringList{"POST /Auth/Login 200", "GET /Auth/IsValidToken 200",
                                           "GET /Auth/Logout 200"}));
    const QString all = m_log.join('\n');
    QVERIFY(!all.contains(m_password));
    QVERIFY(!all.contains(QString::fromLatin1(token)));
    QVERIFY(!all.contains(QString::fromLatin1(token.split('.').at(2))));
    QVERIFY(!all.contains("password"));
    QVERIFY(all.contains("GET /Lookup/[token] 404"));
}

void TstStandin::dayScaleMultipliesTheDay()
{
    struct Day
    {
        qsizetype inbound = 0;
        qsizetype storage = 0;
        qsizetype transactions = 0;
        QSet<QString> unitIds;
        QSet<QString> unitNumbers;
        qsizetype scheduleRows = 0;
    };
    const auto dayOf = [](int scale) {
        StandinOptions options;
        options.demoPassword = QStringLiteral("scale-pw");
        options.log = [](const QString &) {};
        options.dayScale = scale;
        StandinServer server(options);
        Day day;
        day.inbound = taskListStore(server)->inbound.size();
        day.storage = taskListStore(server)->storage.size();
        day.transactions = transloadStore(server)->transactions.size();
        const boost::json::array schedule = dashboardSchedule(QDate(2026, 3, 5), scale);
        day.scheduleRows = qsizetype(schedule.size());
        for (const boost::json::value &row : schedule) {
            day.unitIds << QString::fromUtf8(row.at("id").as_string().c_str());
            day.unitNumbers << QString::fromUtf8(row.at("equipmentNumber").as_string().c_str());
        }
        return day;
    };
    const Day sample = dayOf(1);
    const Day big = dayOf(20);
    QCOMPARE(sample.inbound, 58);
    QCOMPARE(big.inbound, 20 * sample.inbound);
    QCOMPARE(big.storage, 20 * sample.storage);
    QCOMPARE(big.transactions, 20 * sample.transactions);
    QVERIFY(sample.transactions > 0);
    QCOMPARE(big.scheduleRows, 20 * sample.scheduleRows);
    // Each repeated unit is a unit of its own.
    QCOMPARE(big.unitIds.size(), big.scheduleRows);
    QCOMPARE(big.unitNumbers.size(), big.scheduleRows);
}

QTEST_GUILESS_MAIN(TstStandin)
#include "tst_standin.moc"
