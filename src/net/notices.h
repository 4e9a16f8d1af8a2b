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
void apiError(const ApiError &error);
void signInFailure(const QString &title, const QString &message, const QStringList &trace);
void closeDialog(const QPointer<OverlayDialog> &dialog);

} // namespace notices
} // namespace yard
