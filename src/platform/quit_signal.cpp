/*
 * Turns termination signals on Unix into an orderly quit of the event loop. The sockets and their
 * notifier are set up before the handlers, so a signal does not meet an unopened pair.
 */
#include "platform/quit_signal.h"

#include <QCoreApplication>
#include <QtGlobal>

#if defined(Q_OS_UNIX)
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace yard {

#if defined(Q_OS_UNIX)
namespace {

// A signal handler may do next to nothing: it writes one byte into a socket
// pair, and the event loop reads it and quits.
int g_signalSockets[2] = {-1, -1};

extern "C" void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalSockets[0], &byte, 1);
}

} // namespace

void quitOnTerminationSignals()
{
    // Open sockets mark an earlier call; going on would add a second notifier.
    if (g_signalSockets[0] != -1)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalSockets) != 0)
        return;
    // Programs started from this one do not inherit the sockets. The writing end is also
    // non-blocking, so the handler never waits on a full buffer.
    for (int fd : g_signalSockets)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    ::fcntl(g_signalSockets[0], F_SETFL, O_NONBLOCK);

    auto *notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read,
                                         QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        [[maybe_unused]] const auto read = ::read(g_signalSockets[1], buffer, sizeof buffer);
        QCoreApplication::quit();
    });

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Lets many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
#else
void quitOnTerminationSignals() {}
#endif

} // namespace yard
