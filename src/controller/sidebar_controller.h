#pragma once

#include "controller/registry.h"

#include <QProperty>
#include <QWidget>

#include <functional>

namespace yard {

// The shell's navigation: the chosen section and the stack of screens pushed
// above it. The stack holds factories, so a screen shown again is built
// afresh and keeps nothing that must survive.
class SidebarController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(SidebarController)

    using ScreenFactory = std::function<QWidget *()>;

    QList<ScreenFactory> screenStack;
    QProperty<int> selectedIndex{0};
    // Bumped on every change of the stack, so the shell can redraw.
    QProperty<int> stackRevision{0};

    void pushScreen(ScreenFactory factory);
    void popScreen();
    void resetStack();

    void resetForSignOut() override;
};

} // namespace yard
