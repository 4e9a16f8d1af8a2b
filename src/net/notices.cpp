#include "net/notices.h"

#include "net/api_error.h"
#include "config/ui_services.h"

#include <QDebug>

namespace yard::notices {
namespace {

const Notices &handlers()
{
    return uiServices().notices;
}

// What the API error dialogs still to be shown are measured against.
struct ApiErrorGate
{
    // Calls whose dialog was held back before it showed; a few only, as
    // each is asked for once, soon after it was held.
    QList<quint64> held;
    // An outage has been told and no reply came since.
    bool outageTold = false;
};

ApiErrorGate &gate()
{
    static ApiErrorGate state;
    return state;
}

constexpr qsizetype kHeldKept = 64;

} // namespace

void error(const QString &message)
{
    if (handlers().error)
        handlers().error(message);
    else
        qWarning().noquote() << "Error notice without a UI:" << message;
}

void success(const QString &message)
{
    if (handlers().success)
        handlers().success(message);
    else
        qInfo().noquote() << "Success notice without a UI:" << message;
}

void warning(const QString &message)
{
    if (handlers().warning)
        handlers().warning(message);
    else
        qWarning().noquote() << "Warning notice without a UI:" << message;
}

void loading()
{
    if (handlers().loading)
        handlers().loading();
}

void apiError(const ApiError &error)
{
    if (handlers().apiError)
        handlers().apiError(error);
    else
        qWarning().noquote() << "API error without a UI:" << error.toString();
}

bool apiErrorDue(const ApiError &error)
{
    ApiErrorGate &state = gate();
    if (error.callId() != 0 && state.held.removeOne(error.callId())) {
        qInfo().noquote() << "API error held back, no screen shows it:" << error.toString();
        return false;
    }
    if (error.isOutage()) {
        if (state.outageTold && error.isLoad()) {
            qInfo().noquote() << "API error of an outage already told:" << error.toString();
            return false;
        }
        state.outageTold = true;
    }
    return true;
}

void holdApiError(quint64 callId)
{
    if (callId == 0)
        return;
    ApiErrorGate &state = gate();
    if (state.held.size() >= kHeldKept)
        state.held.removeFirst();
    state.held.append(callId);
}

void serverAnswered()
{
    gate().outageTold = false;
}

void signInFailure(const QString &title, const QString &message, const QStringList &trace)
{
    if (handlers().signInFailure)
        handlers().signInFailure(title, message, trace);
    else
        qWarning().noquote() << "Sign-in failure without a UI:" << title << message;
}

void closeDialog(const QPointer<OverlayDialog> &dialog)
{
    if (handlers().closeDialog)
        handlers().closeDialog(dialog);
}

} // namespace yard::notices
