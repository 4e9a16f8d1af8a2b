#pragma once

// A display for the benchmarks that measure the program as the operator sees
// it (on a window system, not offscreen): the display DISPLAY names, else a
// virtual one (Xvfb) of the benchmark's own on a free display number, ended
// with the benchmark.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace yard::bench {

class VirtualDisplay
{
public:
    // Before the application object is made. QT_QPA_PLATFORM set by the
    // caller is kept; otherwise the program draws on the X display (xcb):
    // DISPLAY's, else an Xvfb of 1280x800 started here. Without Xvfb (or on
    // a platform without X) nothing is set, and the benchmark draws where Qt
    // chooses.
    VirtualDisplay()
    {
        if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            return;
#ifdef Q_OS_LINUX
        if (!qEnvironmentVariableIsSet("DISPLAY") && !qEnvironmentVariableIsSet("WAYLAND_DISPLAY")) {
            const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
            if (xvfb.isEmpty())
                return;
            // -displayfd 1: Xvfb takes a free display number and prints it
            // once it accepts connections.
            m_xvfb.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp")});
            QByteArray number;
            const QDeadlineTimer deadline(10000);
            while (!number.contains('\n') && !deadline.hasExpired()
                   && m_xvfb.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
                number += m_xvfb.readAllStandardOutput();
            if (!number.contains('\n')) {
                stop();
                return;
            }
            qputenv("DISPLAY", ":" + number.trimmed());
            m_started = true;
        }
        qputenv("QT_QPA_PLATFORM", "xcb");
#endif
    }
    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    // Whether the display is a virtual one started here.
    bool started() const { return m_started; }

private:
    void stop()
    {
        if (m_xvfb.state() == QProcess::NotRunning)
            return;
        m_xvfb.terminate();
        if (!m_xvfb.waitForFinished(5000))
            m_xvfb.kill();
    }

    QProcess m_xvfb;
    bool m_started = false;
};

} // namespace yard::bench
