#pragma once

// What the Socket.IO client's tests share: a client with its handlers'
// findings, the commands of the npm peers, and the bounds of the
// reconnection delays.

#include "platform/socket_io_client.h"

#include <boost/json.hpp>

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <utility>

namespace yard::test {

inline constexpr int kWait = 15000;
inline const QString kNamespace = QStringLiteral("/ws/placements");

// A client and what its handlers saw.
struct SocketIoTestClient
{
    explicit SocketIoTestClient(const QUrl &url, qsizetype maxPayload = 1000000,
                                const std::function<void(SocketIoClient::Settings &)> &adjust = {})
    {
        SocketIoClient::Settings settings;
        settings.url = url;
        settings.nsp = kNamespace;
        settings.allowPlainLoopback = true;
        settings.reconnectionDelayMs = 20;
        settings.reconnectionDelayMaxMs = 100;
        settings.maxPayloadBytes = maxPayload;
        if (adjust)
            adjust(settings);
        settings.record = [this](const QString &event, const QString &detail, bool) {
            log << event + QLatin1Char(' ') + detail;
        };
        io = std::make_unique<SocketIoClient>(settings);
        io->onConnect([this] { ++connects; });
        io->onDisconnect([this](const QString &reason) {
            disconnects << reason;
            repeats << io->isRepeatedFailure();
        });
        io->onConnectError([this](const QString &message) {
            connectErrors << message;
            repeats << io->isRepeatedFailure();
        });
        io->onError([this](const QString &message) { errors << message; });
        io->on(QStringLiteral("placement:upserted"), [this](const SocketIoClient::Args &args, const SocketIoClient::Reply &) {
            upserts << QString::fromStdString(boost::json::serialize(args));
        });
    }
    void connectWith(const QString &token)
    {
        io->setAuth(boost::json::object{{"token", token.toStdString()}});
        io->connectToServer();
    }

    std::unique_ptr<SocketIoClient> io;
    int connects = 0;
    QStringList disconnects;
    QStringList connectErrors;
    QStringList errors;
    QStringList upserts;
    QStringList log;
    // For each disconnect and connect error, whether it was a repeat.
    QList<bool> repeats;

    // How often the log holds exactly this line.
    qsizetype logged(const QString &line) const { return log.count(line); }
    // The delays of the "Reconnecting" lines, in order.
    QList<int> delays() const
    {
        static const QRegularExpression pattern(QStringLiteral("^Reconnecting in (\\d+) ms$"));
        QList<int> found;
        for (const QString &line : log) {
            const auto match = pattern.match(line);
            if (match.hasMatch())
                found << match.captured(1).toInt();
        }
        return found;
    }
};

inline QStringList transportOptions(bool pollingOnly)
{
    return pollingOnly ? QStringList{QStringLiteral("--polling-only")} : QStringList{};
}

// The bounds of the n-th delay (from 0) of a plan doubling from `first` to
// `max`, spread by the live-link jitter.
inline std::pair<int, int> delayBounds(int n, int first, int max)
{
    const int base = std::min(first << std::min(n, 20), max);
    return {int(std::floor(base * (1 - live_link::kJitter))), std::min(max, int(std::ceil(base * (1 + live_link::kJitter))))};
}

inline QJsonObject command(const char *name, QJsonObject rest = {})
{
    rest.insert(QStringLiteral("cmd"), QString::fromLatin1(name));
    return rest;
}

} // namespace yard::test
