#pragma once

#include "controller/registry.h"

#include <QHash>
#include <QProperty>

#include <functional>

class QWidget;

namespace yard {

// The shell's navigation: the chosen section and the stack of screens pushed
// above it. The stack holds factories, so a screen shown again is built
// afresh and keeps nothing that must survive.
class SidebarController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(SidebarController)

    // Builds a screen under the parent it is shown in, so that the style
    // sheet reaches each widget once, as it is made, and never again when
    // the screen is placed.
    using ScreenFactory = std::function<QWidget *(QWidget *parent)>;
    // The place of the Yard entry among the sections.
    static constexpr int kYardSection = 2;
    // Names one entry of the stack for as long as it is there; never reused.
    // 0 names none.
    using ScreenId = quint64;

    QList<ScreenFactory> screenStack;
    QProperty<int> selectedIndex{0};
    // Bumped on every change of the stack, so the shell can redraw.
    QProperty<int> stackRevision{0};

    void pushScreen(ScreenFactory factory);
    void popScreen();
    // Pops the top entry only when it is `id`: work that ends after the
    // operator moved on never closes another screen. Gives whether it did.
    bool popScreen(ScreenId id);
    // The entry on top (the screen shown), 0 with an empty stack.
    ScreenId topScreenId() const;
    void resetStack();

    // Asked before the operator leaves the screen `id` for another section,
    // while `id` is on top: the guard calls `leave` when leaving may go on
    // (at once, or after the operator agreed) and drops it to stay. It ends
    // with the entry; signing out never asks.
    using LeaveGuard = std::function<void(std::function<void()> leave)>;
    void guardLeaving(ScreenId id, LeaveGuard guard);
    // Whether the shown screen may be left for another section now. When
    // its guard must ask first, gives false and runs `leave` once the
    // operator agreed; `leave` is then let through without asking again.
    bool mayLeaveNow(std::function<void()> leave);

    void resetForSignOut() override;

private:
    // One per entry of screenStack, in step with it.
    QList<ScreenId> m_screenIds;
    ScreenId m_lastScreenId = 0;
    QHash<ScreenId, LeaveGuard> m_leaveGuards;
    bool m_leaveAgreed = false;

    void dropGuardsOffTheStack();
};

} // namespace yard
