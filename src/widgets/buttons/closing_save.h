#pragma once

#include "controller/save_result.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

namespace yard {

class OverlayDialog;

// A dialog's save: the command answers whether it was taken, and the dialog
// closes itself then (when it is still open). A Save button runs its
// command through one of these.
QCoro::Task<bool> closeWhenTaken(QPointer<OverlayDialog> dialog, QCoro::Task<bool> save);
// The same for a command that answers a SaveResult: the dialog closes once
// the form is done, `pauseMs` later (0: at once). Gives whether it was taken.
QCoro::Task<bool> closeWhenDone(QPointer<OverlayDialog> dialog, QCoro::Task<SaveResult> save, int pauseMs = 0);

} // namespace yard
