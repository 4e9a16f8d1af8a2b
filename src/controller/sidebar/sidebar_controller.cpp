/*
 * Keeps a stack of screen factories, an id for each pushed entry, and leave guards keyed by those
 * ids. A change of the stack bumps stackRevision last, so whoever watches it finds factories, ids
 * and guards already in step. Leaving a screen goes through mayLeaveNow, which hands the decision
 * to the guard of the top entry; popping and resetting drop guards without asking them.
 */
#include "controller/sidebar/sidebar_controller.h"

#include "controller/section_failure.h"

namespace yard {

void SidebarController::pushScreen(ScreenFactory factory)
{
    screenStack.append(std::move(factory));
    // Counting up before use makes the first id 1, which leaves 0 free to mean none.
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
    dropGuardsOffTheStack();
    stackRevision = stackRevision + 1;
}

bool SidebarController::popScreen(ScreenId id)
{
    // The test for 0 matters: with an empty stack topScreenId gives 0 too, and the two would
    // match.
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
    // m_lastScreenId keeps counting, so an id held from before the reset cannot match a later
    // entry.
    m_screenIds.clear();
    m_leaveGuards.clear();
    stackRevision = stackRevision + 1;
}

void SidebarController::guardLeaving(ScreenId id, LeaveGuard guard)
{
    if (id == 0 || !m_screenIds.contains(id))
        return;
    if (guard)
        m_leaveGuards.insert(id, std::move(guard));
    else
        m_leaveGuards.remove(id);
}

bool SidebarController::mayLeaveNow(std::function<void()> leave)
{
    const ScreenId top = topScreenId();
    if (m_leaveAgreed || !m_leaveGuards.contains(top))
        return true;
    // A copy: the guard may end its own entry.
    const LeaveGuard guard = m_leaveGuards.value(top);
    guard([this, leave = std::move(leave)] {
        m_leaveAgreed = true;
        leave();
        m_leaveAgreed = false;
    });
    return false;
}

void SidebarController::dropGuardsOffTheStack()
{
    for (auto it = m_leaveGuards.begin(); it != m_leaveGuards.end();) {
        if (m_screenIds.contains(it.key()))
            ++it;
        else
            it = m_leaveGuards.erase(it);
    }
}

void SidebarController::resetForSignOut()
{
    resetStack();
    selectedIndex = 0;
    setShownSection(QString());
}

} // namespace yard
