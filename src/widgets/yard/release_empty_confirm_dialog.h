#pragma once

#include "model/yard/release_confirm_item.h"

#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard {

class OverlayDialog;

// "Non-Empty Railcars Detected": the units the server would not release as
// they are, and the choice of how to release them. "Release as Empty" and
// "Release as Partial/Loaded" run `send` with true or false; while it runs
// every button and the cross are disabled. A true answer closes the dialog
// and then runs `done`; a false one enables the buttons again. "Cancel" and
// the cross close it and run neither. No tap outside closes it.
QPointer<OverlayDialog> showReleaseEmptyConfirmDialog(QList<ReleaseConfirmItem> items,
                                                      std::function<QCoro::Task<bool>(bool confirm)> send,
                                                      std::function<QCoro::Task<void>()> done);

} // namespace yard
