#include "controller/sidebar/sidebar_controller.h"

#include "controller/section_failure.h"

namespace yard {

void SidebarController::pushScreen(ScreenFactory factory)
{
    screenStack.append(std::move(factory));
    m_screenIds.append(++m_lastScreenId);
    stackRevision = stackRevision + 1;
}

void SidebarController::popScreen()
{
    if (screenStack.isEmpty())
        return;
    screenStack.removeLast();
    if (!m_screenIds.isEmpty())
        m_screenIds.removeLast();
    stackRevision = stackRevision + 1;
}

bool SidebarController::popScreen(ScreenId id)
{
    if (id == 0 || topScreenId() != id)
        return false;
    popScreen();
    return true;
}

SidebarController::ScreenId SidebarController::topScreenId() const
{
    // Entries put on the stack by other means than pushScreen have no id.
    if (m_screenIds.isEmpty() || m_screenIds.size() != screenStack.size())
        return 0;
    return m_screenIds.last();
}

void SidebarController::resetStack()
{
    screenStack.clear();
    m_screenIds.clear();
    stackRevision = stackRevision + 1;
}

void SidebarController::resetForSignOut()
{
    resetStack();
    selectedIndex = 0;
    setShownSection(QString());
}

} // namespace yard
