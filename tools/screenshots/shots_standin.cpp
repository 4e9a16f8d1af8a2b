/*
 * Builds the sample server with a fixed password and a log that discards its messages; listening
 * on port 0 lets the system pick a free port.
 */
#include "shots_standin.h"

#include "standin/standin_server.h"

#include <QHostAddress>

namespace yard::screenshots {

std::unique_ptr<standin::StandinServer> makeShotsStandin(bool listening)
{
    standin::StandinOptions options;
    options.demoPassword = QStringLiteral("screenshots");
    options.log = [](const QString &) {};
    auto server = std::make_unique<standin::StandinServer>(options);
    if (listening && !server->listen(QHostAddress::LocalHost, 0))
        server.reset();
    return server;
}

} // namespace yard::screenshots
