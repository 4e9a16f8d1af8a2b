// The file store's update manifest and the installer it names. An update is
// offered only when the stand-in is started to offer one (--offer-update);
// otherwise the manifest names no newer version and no installer.

#include "standin_server.h"

#include <QDateTime>

namespace yard::standin {

namespace {

// The version offered when the stand-in offers an update; above the
// application's own 1.0.0 so that the offer shows. STANDIN_UPDATE_VERSION
// changes it. Otherwise "0.0.0": nothing to offer.
QString offeredVersion(bool offerUpdate)
{
    if (!offerUpdate)
        return QStringLiteral("0.0.0");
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

ServedReply manifest(const StandinCall &call, bool offerUpdate)
{
    const QString version = offeredVersion(offerUpdate);
    const QString host = QString::fromLatin1(call.request.header("host"));
    // Over the stand-in's own scheme: the application takes an installer
    // only over https.
    const QString windowsUrl = QStringLiteral("%1://%2/$web/builds/%3").arg(call.scheme, host, installerName(version));
    return jsonReply(200, boost::json::object{
                              {"success", true},
                              {"version", toJsonString(version)},
                              {"message", offerUpdate ? "Faster pallet scans and a clearer yard map." : ""},
                              {"windows_url", offerUpdate ? boost::json::value(toJsonString(windowsUrl))
                                                          : boost::json::value(nullptr)},
                              {"android_url", nullptr},
                              {"timestamp", toJsonString(QDateTime::currentDateTimeUtc().toString(Qt::ISODate))},
                          });
}

ServedReply installer(const StandinCall &call, bool offerUpdate)
{
    const QString version = offeredVersion(offerUpdate);
    if (!offerUpdate || call.params.value(QStringLiteral("name")) != installerName(version))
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
    const bool offer = server.options().offerUpdate;
    server.addRoute("GET", QStringLiteral("/$web/version.json"), Access::Public,
                    [offer](const StandinCall &call, StandinData &) { return manifest(call, offer); });
    server.addRoute("GET", QStringLiteral("/$web/builds/{name}"), Access::Public,
                    [offer](const StandinCall &call, StandinData &) { return installer(call, offer); });
}

} // namespace yard::standin
