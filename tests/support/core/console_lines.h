/*
 * Collects Qt's log messages in a list by installing a message handler for the object's lifetime,
 * then puts the previous handler back.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Every console line written while it lives (one at a time).
class ConsoleLines
{
public:
    ConsoleLines()
    {
        s_active = this;
        m_previous = qInstallMessageHandler(&ConsoleLines::handle);
    }
    ~ConsoleLines()
    {
        qInstallMessageHandler(m_previous);
        s_active = nullptr;
    }
    ConsoleLines(const ConsoleLines &) = delete;
    ConsoleLines &operator=(const ConsoleLines &) = delete;

    QStringList lines;

private:
    // Static because Qt takes a plain function pointer; messages are not passed on to the previous
    // handler.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_active)
            s_active->lines << message;
    }
    static inline ConsoleLines *s_active = nullptr;
    QtMessageHandler m_previous = nullptr;
};
