// The stand-in back end: serves the application's endpoints on loopback from
// sample data, for trying the application without a yard server.
//
//   yard_standin [--port N] [--host 127.0.0.1] [--scale-http-port N] [--scale-command-port N]
//                [--tls-cert FILE --tls-key FILE] [--day-scale N]
//                [--placement-channel-port N] [--switch-delivery-age HOURS]
//                [--data-dir DIR] [--offer-update]
//
// --data-dir DIR keeps the sessions in DIR (sessions.json, the user's alone),
// so that a restart leaves the signed-in copies signed in. --offer-update
// makes the update manifest offer a newer version; without it none is
// offered.
//
// --day-scale N serves a day N times the sample's size: N times the inbound
// units, storage rows, schedule rows and transactions, and a yard map grown
// to match (more bays, longer rows, EASTPIER's placements 60 a step: 6,000
// at 100).
//
// With a certificate and its key (PEM) it speaks https and wss only; the
// container-assignment hub needs that, since the application connects to
// hubs over TLS only.
//
// It runs the yard-mapping service's live placement channel (the npm
// socket.io server of tests/peers, with Node.js) on 127.0.0.1, port 5083
// unless told (0: none), seeded with the yard map and told of each placement
// created or moved over REST, so that two copies of the application see each
// other's placements live; with a certificate it speaks https and wss with
// it, as the back end does. Without Node.js it runs without the channel.
//
// Beside the back end it runs a simulated weight indicator: its status page
// and its command port (5081 and 5082 unless told; 0 picks free ones).
//
// STANDIN_DEMO_USER names the demo account (default operator@eastpier.yard);
// STANDIN_DEMO_PASSWORD is its password. Without one, a password is drawn for
// the run and printed. STANDIN_SECOND_USER (default operator2@eastpier.yard)
// and STANDIN_SECOND_PASSWORD add a second operator, for a second copy of the
// application; there is none without that password.

#include "gate_data.h"
#include "ocean_booking_data.h"
#include "placement_channel.h"
#include "rail_data.h"
#include "scale_sim.h"
#include "standin_server.h"
#include "yard_map_data.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QFile>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

void printLine(std::FILE *stream, const QString &line)
{
    const QByteArray text = line.toUtf8();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

QString drawPassword()
{
    static const QString alphabet =
        QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString password;
    for (int i = 0; i < 16; ++i)
        password += alphabet.at(QRandomGenerator::system()->bounded(int(alphabet.size())));
    return password;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("yard_standin"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Stand-in back end for trying the application without a yard server."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port to listen on (default 5080)."),
                                        QStringLiteral("N"), QStringLiteral("5080"));
    const QCommandLineOption hostOption(QStringLiteral("host"),
                                        QStringLiteral("Loopback address to listen on "
                                                       "(default 127.0.0.1)."),
                                        QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption scaleHttpOption(QStringLiteral("scale-http-port"),
                                             QStringLiteral("Status-page port of the simulated scale (default 5081)."),
                                             QStringLiteral("N"), QStringLiteral("5081"));
    const QCommandLineOption scaleCommandOption(QStringLiteral("scale-command-port"),
                                                QStringLiteral("Command port of the simulated scale (default 5082)."),
                                                QStringLiteral("N"), QStringLiteral("5082"));
    const QCommandLineOption tagsOption(QStringLiteral("print-pallet-tags"),
                                        QStringLiteral("Print sample pallet-tag payloads, valid and invalid, and exit."));
    const QCommandLineOption certOption(QStringLiteral("tls-cert"),
                                        QStringLiteral("Certificate (PEM, with its chain) to serve https and wss with."),
                                        QStringLiteral("FILE"));
    const QCommandLineOption keyOption(QStringLiteral("tls-key"), QStringLiteral("Private key (PEM) of --tls-cert."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption dayScaleOption(
        QStringLiteral("day-scale"),
        QStringLiteral("Serve a day N times the sample's size: units, storage rows, schedule rows, transactions "
                       "and the yard map (default 1)."),
        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption channelOption(
        QStringLiteral("placement-channel-port"),
        QStringLiteral("Port of the live placement channel (socket.io, with Node.js; default 5083, 0: none)."),
        QStringLiteral("N"), QStringLiteral("5083"));
    const QCommandLineOption switchAgeOption(
        QStringLiteral("switch-delivery-age"),
        QStringLiteral("Hours since the last switch delivery at BAYSIDE (default 10; under 8 the next one is "
                       "locked; -1: none)."),
        QStringLiteral("HOURS"), QStringLiteral("10"));
    const QCommandLineOption dataDirOption(
        QStringLiteral("data-dir"),
        QStringLiteral("The stand-in's own folder: its sessions are kept there across restarts (default: none, "
                       "sessions in memory only)."),
        QStringLiteral("DIR"));
    const QCommandLineOption offerUpdateOption(
        QStringLiteral("offer-update"),
        QStringLiteral("Offer an update (STANDIN_UPDATE_VERSION, default 1.0.1) in the update manifest; without "
                       "it none is offered."));
    parser.addOption(dataDirOption);
    parser.addOption(offerUpdateOption);
    parser.addOption(switchAgeOption);
    parser.addOption(channelOption);
    parser.addOption(dayScaleOption);
    parser.addOption(certOption);
    parser.addOption(keyOption);
    parser.addOption(tagsOption);
    parser.addOption(portOption);
    parser.addOption(hostOption);
    parser.addOption(scaleHttpOption);
    parser.addOption(scaleCommandOption);
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        printLine(stderr, QStringLiteral("yard_standin: --port needs a number from 0 to 65535"));
        return 2;
    }
    bool scaleOk = false;
    const int dayScale = parser.value(dayScaleOption).toInt(&scaleOk);
    if (!scaleOk || dayScale < 1 || dayScale > 1000) {
        printLine(stderr, QStringLiteral("yard_standin: --day-scale needs a whole number from 1 to 1000"));
        return 2;
    }
    QString host = parser.value(hostOption);
    if (host == QLatin1String("localhost"))
        host = QStringLiteral("127.0.0.1");
    const QHostAddress address(host);
    // The demo account's password is printed: never serve beyond this machine.
    if (address.isNull() || !address.isLoopback()) {
        printLine(stderr, QStringLiteral("yard_standin: --host must be a loopback address "
                                         "such as 127.0.0.1"));
        return 2;
    }

    yard::standin::StandinOptions options;
    options.dayScale = dayScale;
    options.dataDir = parser.value(dataDirOption);
    options.offerUpdate = parser.isSet(offerUpdateOption);
    const QString user = qEnvironmentVariable("STANDIN_DEMO_USER").trimmed();
    if (!user.isEmpty())
        options.demoUser = user;
    options.demoPassword = qEnvironmentVariable("STANDIN_DEMO_PASSWORD");
    const bool drawn = options.demoPassword.isEmpty();
    if (drawn)
        options.demoPassword = drawPassword();
    const QString secondUser = qEnvironmentVariable("STANDIN_SECOND_USER").trimmed();
    if (!secondUser.isEmpty())
        options.secondUser = secondUser;
    options.secondPassword = qEnvironmentVariable("STANDIN_SECOND_PASSWORD");

    yard::standin::StandinServer server(options);
    bool ageOk = false;
    const double switchAge = parser.value(switchAgeOption).toDouble(&ageOk);
    if (!ageOk || switchAge > 24 * 365) {
        printLine(stderr, QStringLiteral("yard_standin: --switch-delivery-age needs a number of hours"));
        return 2;
    }
    yard::standin::railStore(server)->setLastSwitchDelivery(
        switchAge < 0 ? QDateTime() : QDateTime::currentDateTimeUtc().addSecs(-qint64(switchAge * 3600)));
    // Gate moves are logged, and change the yard inventory the Yard section
    // lists.
    yard::standin::gateHooks() = yard::standin::inventoryGateHooks(
        yard::standin::oceanBookingStore(server), [&server](const yard::standin::GateMove &move) {
            server.log(QStringLiteral("gate: %1 %2 %3").arg(move.movementType, move.equipmentType, move.equipmentNumber));
        });
    if (parser.isSet(tagsOption)) {
        for (const auto &[what, payload] : yard::standin::samplePalletTags(server)) {
            printLine(stdout, QStringLiteral("# ") + what);
            printLine(stdout, payload);
        }
        return 0;
    }
    std::optional<QSslConfiguration> tls;
    if (parser.isSet(certOption) || parser.isSet(keyOption)) {
        const QList<QSslCertificate> chain = QSslCertificate::fromPath(parser.value(certOption), QSsl::Pem);
        QFile keyFile(parser.value(keyOption));
        const QSslKey key = keyFile.open(QIODevice::ReadOnly) ? QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem) : QSslKey();
        if (chain.isEmpty() || key.isNull()) {
            printLine(stderr, QStringLiteral("yard_standin: --tls-cert and --tls-key need a PEM certificate and its key"));
            return 2;
        }
        tls = QSslConfiguration::defaultConfiguration();
        tls->setLocalCertificateChain(chain);
        tls->setPrivateKey(key);
    }
    if (!(tls ? server.listen(address, quint16(port), *tls) : server.listen(address, quint16(port)))) {
        printLine(stderr, QStringLiteral("yard_standin: cannot listen on %1:%2: %3")
                              .arg(address.toString())
                              .arg(port)
                              .arg(server.errorString()));
        return 1;
    }

    const uint scaleHttp = parser.value(scaleHttpOption).toUInt();
    const uint scaleCommand = parser.value(scaleCommandOption).toUInt();
    yard::standin::SimulatedIndicator indicator;
    if (scaleHttp > 65535 || scaleCommand > 65535
        || !indicator.listen(address, quint16(scaleHttp), quint16(scaleCommand))) {
        printLine(stderr, QStringLiteral("yard_standin: the simulated scale cannot listen: %1")
                              .arg(indicator.errorString()));
        return 1;
    }
    printLine(stdout, QStringLiteral("Simulated scale: status page on port %1, commands on port %2")
                          .arg(indicator.httpPort())
                          .arg(indicator.commandPort()));

    bool channelOk = false;
    const uint channelPort = parser.value(channelOption).toUInt(&channelOk);
    if (!channelOk || channelPort > 65535) {
        printLine(stderr, QStringLiteral("yard_standin: --placement-channel-port needs a number from 0 to 65535"));
        return 2;
    }
    std::unique_ptr<yard::standin::PlacementChannel> channel;
    if (channelPort != 0) {
        channel = std::make_unique<yard::standin::PlacementChannel>(
            *yard::standin::yardMapStore(server), QStringLiteral(YARD_STANDIN_PEERS_DIR),
            [](const QString &line) { printLine(stdout, line); });
        if (tls) {
            channel->tlsCertFile = parser.value(certOption);
            channel->tlsKeyFile = parser.value(keyOption);
        }
        channel->start(quint16(channelPort));
    }

    printLine(stdout, QStringLiteral("Stand-in back end on %1")
                          .arg(server.baseUrl().toString(QUrl::StripTrailingSlash)));
    printLine(stdout, QStringLiteral("Demo sign-in: %1").arg(options.demoUser));
    if (drawn) {
        printLine(stdout, QStringLiteral("Password: %1 (drawn for this run; set "
                                         "STANDIN_DEMO_PASSWORD to choose one)")
                              .arg(options.demoPassword));
    } else {
        printLine(stdout, QStringLiteral("Password: the value of STANDIN_DEMO_PASSWORD"));
        if (options.demoPassword.size() < 6) {
            printLine(stdout, QStringLiteral("Note: the sign-in form asks for at least "
                                             "6 characters; this password is shorter."));
        }
    }
    if (!options.secondPassword.isEmpty())
        printLine(stdout, QStringLiteral("Second operator: %1 (password: the value of STANDIN_SECOND_PASSWORD)")
                              .arg(options.secondUser));
    return app.exec();
}
