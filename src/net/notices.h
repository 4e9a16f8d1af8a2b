#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

namespace yard {

class ApiError;
class OverlayDialog;

// How the core (config, platform, utils, services, controllers) tells the
// operator something without knowing the widgets that show it: each notice
// goes to the UI's handler (UiServices::notices, config/ui_services.h), and
// is only logged while there is none.
namespace notices {

void error(const QString &message);
void success(const QString &message);
void warning(const QString &message);
void loading();
// The API error dialog of a failed call. The UI shows it on a later turn
// and asks apiErrorDue() just before.
void apiError(const ApiError &error);
// Whether the dialog of `error` is still to be shown, asked once, as it is
// about to show: not when whoever caught the failure held it back
// (holdApiError), nor for a load's failure during an outage the operator
// was told of already. One outage (calls that get no reply, or a gateway's
// 502, 503 or 504) tells the operator once, until the server answers again;
// a save's failure is always told.
bool apiErrorDue(const ApiError &error);
// Holds back the dialog of call `callId` (HttpRequest::id) if it has not
// been shown yet: the failure of work no screen shows.
void holdApiError(quint64 callId);
// The server answered a call: an outage is over.
void serverAnswered();
void signInFailure(const QString &title, const QString &message, const QStringList &trace);
void closeDialog(const QPointer<OverlayDialog> &dialog);

} // namespace notices
} // namespace yard
