#pragma once

#include "standin_server.h"

#include "config/api.h"
#include "config/settings.h"

#include <QHostAddress>

#include <memory>

namespace yard::test {

// A stand-in back end on a free loopback port that keeps its log to itself
// and signs in the demo operator with `password`; null when it cannot listen.
inline std::unique_ptr<standin::StandinServer> startQuietStandin(const QString &password)
{
    standin::StandinOptions options;
    options.demoPassword = password;
    options.log = [](const QString &) {};
    auto server = std::make_unique<standin::StandinServer>(options);
    if (!server->listen(QHostAddress::LocalHost, 0))
        return nullptr;
    return server;
}

// Points the application's API at `server`.
inline void useStandin(const standin::StandinServer &server)
{
    qputenv("YARD_API_BASE_URL", server.baseUrl().toString().toUtf8());
    Settings::reload();
    Api::rebuild();
}

} // namespace yard::test
