#pragma once

#include <QString>

class QWidget;

namespace yard {

// Fills `screen` (right of the sidebar) with a panel of `appBar` over
// `content`, which scrolls in a frameless area (sideways too, when it is
// wider than a small window). `name` starts
// the object names of the panel ("<name>Body") and the area ("<name>Scroll").
void fillScrollingScreenBody(QWidget *screen, const QString &name, QWidget *appBar, QWidget *content);

} // namespace yard
