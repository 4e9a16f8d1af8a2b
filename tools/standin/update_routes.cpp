// The file store's update manifest and the installer it names.

#include "standin_server.h"

#include <QDateTime>

namespace yard::standin {

namespace {

// The version offered; above the application's own 1.0.0 so that the offer
// shows. STANDIN_UPDATE_VERSION changes it ("0.0.0" offers nothing).
QString offeredVersion()
{
    const QString configured = qEnvironmentVariable("STANDIN_UPDATE_VERSION").trimmed();
    return configured.isEmpty() ? QStringLiteral("1.0.1") : configured;
}

QString installerName(const QString &version)
{
    return QStringLiteral("rivodave-calvoro-setup-%1.exe").arg(version);
}

// A stand-in for the installer: bytes with an executable's first two letters
// and no signature, so the application downloads it and then refuses to run
// it.
QByteArray installerBytes(const QString &version)
{
    QByteArray bytes = "MZ stand-in installer " + version.toUtf8() + '\n';
    while (bytes.size() < 256 * 1024)
        bytes += "This is not a real installer. ";
    return bytes;
}

ServedReply manifest(const StandinCall &call, StandinData &)
{
    const QString version = offeredVersion();
    const QString host = QString::fromLatin1(call.request.header("host"));
    // Over the stand-in's own scheme: the application takes an installer
    // only over https.
    const QString windowsUrl = QStringLiteral("%1://%2/$web/builds/%3").arg(call.scheme, host, installerName(version));
    return jsonReply(200, boost::json::object{
                              {"success", true},
                              {"version", toJsonString(version)},
                              {"message", "Faster pallet scans and a clearer yard map."},
                              {"windows_url", toJsonString(windowsUrl)},
                              {"android_url", nullptr},
                              {"timestamp", toJsonString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))},
                          });
}

ServedReply installer(const StandinCall &call, StandinData &)
{
    const QString version = offeredVersion();
    if (call.params.value(QStringLiteral("name")) != installerName(version))
        return errorReply(404, QStringLiteral("No such build."));
    ServedReply reply;
    reply.status = 200;
    reply.contentType = "application/octet-stream";
    reply.body = installerBytes(version);
    return reply;
}

} // namespace

void addUpdateRoutes(StandinServer &server)
{
    using Access = StandinServer::Access;
    server.addRoute("GET", QStringLiteral("/$web/version.json"), Access::Public, manifest);
    server.addRoute("GET", QStringLiteral("/$web/builds/{name}"), Access::Public, installer);
}

} // namespace yard::standin
