/*
 * Passes messages from the core to the UI's handlers and decides which of them still show. Error
 * notices get a number from numbered(), readable through currentNotice() while the handler runs;
 * holdNotice() marks a number and noticeDue() uses up the mark when the UI is about to show it. A
 * separate flag, set in apiErrorDue() and cleared by serverAnswered(), keeps the failed loads of
 * one outage from being told again. This state is one process-wide gate without a lock, so callers
 * must share a thread.
 */
#include "net/notices.h"

#include "net/api_error.h"
#include "config/ui_services.h"
#include "utils/redaction.h"

#include <QDebug>

#include <utility>

namespace yard::notices {
namespace {

const Notices &handlers()
{
    return uiServices().notices;
}

// What the notices still to be shown are measured against.
struct NoticeGate
{
    quint64 last = 0;
    quint64 current = 0;
    // Notices held back before they showed; a few only, as each is asked
    // for once, soon after it was held.
    QList<quint64> held;
    // An outage has been told and no reply came since.
    bool outageTold = false;
};

NoticeGate &gate()
{
    static NoticeGate state;
    return state;
}

constexpr qsizetype kHeldKept = 64;

// Hands notice `tell` to the UI under a new number, and gives the number.
template <typename Tell>
quint64 numbered(Tell &&tell)
{
    NoticeGate &state = gate();
    // Counting starts at 1, which leaves 0 free to mean that nobody shows the notice.
    const quint64 number = ++state.last;
    // A handler may raise a notice itself: if 6 is raised while 5 is handed over, `current` is 6
    // for the inner call and 5 again after it.
    const quint64 outer = std::exchange(state.current, number);
    std::forward<Tell>(tell)();
    state.current = outer;
    return number;
}

} // namespace

quint64 error(const QString &message)
{
    if (!handlers().error) {
        qWarning().noquote() << "Error notice without a UI:" << redaction::scrubText(message);
        return 0;
    }
    return numbered([&message] { handlers().error(redaction::scrubText(message)); });
}

void success(const QString &message)
{
    if (handlers().success)
        handlers().success(redaction::scrubText(message));
    else
        qInfo().noquote() << "Success notice without a UI:" << redaction::scrubText(message);
}

void warning(const QString &message)
{
    if (handlers().warning)
        handlers().warning(redaction::scrubText(message));
    else
        qWarning().noquote() << "Warning notice without a UI:" << redaction::scrubText(message);
}

void errorBar(const QString &message)
{
    if (handlers().errorBar)
        handlers().errorBar(redaction::scrubText(message));
    else
        qWarning().noquote() << "Error bar without a UI:" << redaction::scrubText(message);
}

void loading()
{
    if (handlers().loading)
        handlers().loading();
}

quint64 apiError(const ApiError &error)
{
    if (!handlers().apiError) {
        qWarning().noquote() << "API error without a UI:" << redaction::scrubText(error.toString());
        return 0;
    }
    return numbered([&error] { handlers().apiError(error); });
}

quint64 currentNotice()
{
    return gate().current;
}

bool noticeDue(quint64 notice)
{
    // Taking the number out uses up the hold: asked again with the same number, this would say the
    // notice is due.
    return notice == 0 || !gate().held.removeOne(notice);
}

void holdNotice(quint64 notice)
{
    if (notice == 0)
        return;
    NoticeGate &state = gate();
    // At 64 the oldest hold makes room for the new one, and its notice counts as due again.
    if (state.held.size() >= kHeldKept)
        state.held.removeFirst();
    state.held.append(notice);
}

bool apiErrorDue(const ApiError &error)
{
    NoticeGate &state = gate();
    if (error.isOutage()) {
        // A failed save passes even in an outage already told, and it sets the flag too, so failed
        // loads after it stay quiet.
        if (state.outageTold && error.isLoad()) {
            qInfo().noquote() << "API error of an outage already told:" << redaction::scrubText(error.toString());
            return false;
        }
        state.outageTold = true;
    }
    return true;
}

void serverAnswered()
{
    gate().outageTold = false;
}

void signInFailure(const QString &title, const QString &message, const QStringList &trace)
{
    if (handlers().signInFailure) {
        QStringList scrubbedTrace;
        for (const QString &line : trace)
            scrubbedTrace.append(redaction::scrubText(line));
        handlers().signInFailure(redaction::scrubText(title), redaction::scrubText(message), scrubbedTrace);
    }
    else
        qWarning().noquote() << "Sign-in failure without a UI:" << title << redaction::scrubText(message);
}

} // namespace yard::notices
