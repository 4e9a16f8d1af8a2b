#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>

namespace yard {

class OverlayDialog;

// The sign-in failure alert: the title, the message with the trace of the
// steps taken (selectable), and "Close". A tap outside closes it too.
QPointer<OverlayDialog> showLoginFailureAlert(const QString &title, const QString &message,
                                              const QStringList &trace);

} // namespace yard
