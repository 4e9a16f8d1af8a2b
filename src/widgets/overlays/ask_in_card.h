#pragma once

#include <qcoro/qcorotask.h>

class QWidget;

namespace yard {

// One small dialog with `content` above CANCEL and OK, named `name` (its
// buttons `cancelName` and `okName`); true when the operator chose OK.
QCoro::Task<bool> askInCard(QWidget *content, const char *name, const char *okName, const char *cancelName);

} // namespace yard
