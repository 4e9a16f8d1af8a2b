#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace yard {

class ApiError;
class OverlayDialog;

// How the core (config, platform, utils, services, controllers) tells the
// operator something without knowing the widgets that show it. The UI
// installs the handlers at start (the application, the test fixture, the
// screenshot tool); until then a notice is only logged.
struct Notices
{
    // The modal error popup.
    std::function<void(const QString &message)> error;
    // Top bars.
    std::function<void(const QString &message)> success;
    std::function<void(const QString &message)> warning;
    // "Please wait..." while a sign-out is processed.
    std::function<void()> loading;
    // The dialog for a failed API call.
    std::function<void(const ApiError &error)> apiError;
    // The alert of a refused sign-in, with the details the operator may copy.
    std::function<void(const QString &title, const QString &message, const QStringList &trace)> signInFailure;
    // Closes a dialog the UI opened and handed to the core (nothing when it
    // is gone already).
    std::function<void(const QPointer<OverlayDialog> &dialog)> closeDialog;
};

namespace notices {

void install(Notices handlers);

void error(const QString &message);
void success(const QString &message);
void warning(const QString &message);
void loading();
void apiError(const ApiError &error);
void signInFailure(const QString &title, const QString &message, const QStringList &trace);
void closeDialog(const QPointer<OverlayDialog> &dialog);

} // namespace notices
} // namespace yard
