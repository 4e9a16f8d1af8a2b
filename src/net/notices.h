#pragma once

#include <QString>
#include <QStringList>

namespace yard {

class ApiError;

// How the core (config, platform, utils, services, controllers) tells the
// operator something without knowing the widgets that show it: each notice
// goes to the UI's handler (UiServices::notices, config/ui_services.h), and
// is only logged while there is none. Every text is scrubbed of tokens and
// other secrets first (redaction::scrubText): a server may echo them.
namespace notices {

// Each notice gets a number when told (returned; 0 when nobody shows
// notices). The UI shows a notice on a later turn and asks noticeDue() with
// its number first (currentNotice() gives it while the UI's handler runs).
quint64 error(const QString &message);
void success(const QString &message);
void warning(const QString &message);
// An error told in a bar at the top for a moment, not in the modal popup
// (a print that could not be made).
void errorBar(const QString &message);
void loading();
// The API error dialog of a failed call.
quint64 apiError(const ApiError &error);
// The number of the notice being handed to the UI now; 0 outside a handler.
quint64 currentNotice();
// Whether notice `notice` is still to be shown, asked once, as it is about
// to show: not when whoever caught the failure held it back (holdNotice).
bool noticeDue(quint64 notice);
// Holds back notice `notice` if it has not been shown yet: the failure of
// work no screen shows. Nothing happens for 0 or a notice shown already.
void holdNotice(quint64 notice);
// Whether the API error dialog of `error` is still to be shown, asked once
// as it is about to show: not for a load's failure during an outage the
// operator was told of already. One outage (calls that get no reply, or a
// gateway's 502, 503 or 504) tells the operator once, until the server
// answers again; a save's failure is always told.
bool apiErrorDue(const ApiError &error);
// The server answered a call: an outage is over.
void serverAnswered();
void signInFailure(const QString &title, const QString &message, const QStringList &trace);

} // namespace notices
} // namespace yard
