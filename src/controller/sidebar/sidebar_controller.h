#pragma once

#include "controller/registry.h"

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

    using ScreenFactory = std::function<QWidget *()>;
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

    void resetForSignOut() override;

private:
    // One per entry of screenStack, in step with it.
    QList<ScreenId> m_screenIds;
    ScreenId m_lastScreenId = 0;
};

} // namespace yard
