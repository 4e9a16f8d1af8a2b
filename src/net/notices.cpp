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
