#pragma once

#include <QString>

class QWidget;

namespace yard {

// Fills `screen` (right of the sidebar) with a panel of `appBar` over a
// content widget, which scrolls in a frameless area (sideways too, when it
// is wider than a small window), and gives that content widget ("<name>Content")
// to be filled. It is made under the parents it stays in, so what is built
// into it is styled once. `name` starts the object names of the panel
// ("<name>Body") and the area ("<name>Scroll").
QWidget *scrollingScreenBody(QWidget *screen, const QString &name, QWidget *appBar);

} // namespace yard
