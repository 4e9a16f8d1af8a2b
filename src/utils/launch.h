#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard {

// Starts a task that nobody waits for. Every exception that escapes it is
// caught, logged and handed to the failure hook (crash reporting).
void launch(QCoro::Task<void> task, QString what);

// Where escaped failures go besides the log; crash reporting installs it.
void setLaunchFailureHook(std::function<void(const QString &what, const QString &error)> hook);

} // namespace yard
