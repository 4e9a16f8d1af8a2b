/*
 * Pushes, pops and clears a stack of screen factories, raising stackRevision after the list has
 * changed so that a watcher reads the new stack; popping an empty stack raises nothing.
 */
#include "controller/sidebar_controller.h"

namespace yard {

void SidebarController::pushScreen(ScreenFactory factory)
{
    screenStack.append(std::move(factory));
    stackRevision = stackRevision + 1;
}

void SidebarController::popScreen()
{
    if (screenStack.isEmpty())
        return;
    screenStack.removeLast();
    stackRevision = stackRevision + 1;
}

void SidebarController::resetStack()
{
    screenStack.clear();
    stackRevision = stackRevision + 1;
}

void SidebarController::resetForSignOut()
{
    resetStack();
    selectedIndex = 0;
}

} // namespace yard
