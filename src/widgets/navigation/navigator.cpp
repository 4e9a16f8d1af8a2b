/*
 * Keeps the screens as pages of a stacked widget and their names in a list beside it. A screen is
 * made by its route's builder, or handed in by setHome(), and then goes through show(), which may
 * first empty the stack, adds the page and its name together, and starts the transition. pop()
 * takes the last page and the last name off together. Both end by emitting routeChanged().
 */
#include "widgets/navigation/navigator.h"

#include <QLoggingCategory>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

Q_LOGGING_CATEGORY(lcRoutes, "yard.routes")

namespace yard {

Navigator &Navigator::instance()
{
    static Navigator navigator;
    return navigator;
}

void Navigator::setHost(QStackedWidget *host)
{
    m_host = host;
}

QStackedWidget *Navigator::host()
{
    // A guarded pointer: it turns null when the host is destroyed, and the navigator falls back to
    // its own stack.
    if (m_host)
        return m_host;
    if (!m_ownHost)
        m_ownHost = std::make_unique<QStackedWidget>();
    return m_ownHost.get();
}

QWidget *Navigator::currentScreen()
{
    return host()->currentWidget();
}

void Navigator::setHome(QWidget *home)
{
    // The home comes ready made, so "/" is not looked up among the pages.
    show(home, QStringLiteral("/"), RouteTransition::HorizontalSlide, true, true);
}

QWidget *Navigator::build(const QString &name, RouteTransition *transition)
{
    for (const auto &page : m_pages) {
        if (page.name == name) {
            if (transition)
                *transition = page.transition;
            return page.build();
        }
    }
    qCWarning(lcRoutes) << "unknown route" << name;
    return nullptr;
}

QWidget *Navigator::offAllNamed(const QString &name, bool animate)
{
    RouteTransition transition{};
    QWidget *screen = build(name, &transition);
    // An unknown name leaves the routes as they are.
    if (screen)
        show(screen, name, transition, true, animate);
    return screen;
}

QWidget *Navigator::pushNamed(const QString &name)
{
    RouteTransition transition{};
    QWidget *screen = build(name, &transition);
    if (screen)
        show(screen, name, transition, false, true);
    return screen;
}

void Navigator::pop()
{
    QStackedWidget *stack = host();
    // The last remaining route is not popped.
    if (stack->count() < 2)
        return;
    QWidget *top = stack->widget(stack->count() - 1);
    stack->removeWidget(top);
    // Deleted from the event loop, as the call may come from a button on this very screen.
    top->deleteLater();
    const QString from = m_names.takeLast();
    // With "/home" and "/login" on the stack, "/login" is taken off and "/home" becomes current.
    m_current = m_names.isEmpty() ? QString() : m_names.last();
    stack->setCurrentIndex(stack->count() - 1);
    Q_EMIT routeChanged(from, m_current);
}

void Navigator::show(QWidget *screen, const QString &name, RouteTransition transition, bool replaceAll, bool animate)
{
    QStackedWidget *stack = host();
    // Read before m_current is overwritten below, so the signal can tell the previous route.
    const QString from = m_current;
    if (replaceAll) {
        while (stack->count() > 0) {
            QWidget *old = stack->widget(0);
            stack->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
        m_names.clear();
    }
    stack->addWidget(screen);
    stack->setCurrentWidget(screen);
    m_names.append(name);
    m_current = name;
    qCInfo(lcRoutes).noquote() << "showing" << name;

    // A stack that is hidden or has no width gets the screen in place at once.
    if (animate && m_animate && stack->isVisible() && stack->width() > 0) {
        // The screen owns the group, so closing it in mid-transition ends the animation too.
        auto *group = new QParallelAnimationGroup(screen);
        if (transition == RouteTransition::HorizontalSlide) {
            auto *slide = new QPropertyAnimation(screen, "pos", group);
            slide->setDuration(300);
            slide->setStartValue(QPoint(stack->width(), 0));
            slide->setEndValue(QPoint(0, 0));
            slide->setEasingCurve(QEasingCurve::OutCubic);
            group->addAnimation(slide);
        } else {
            const QRect end(QPoint(0, 0), stack->size());
            auto *grow = new QPropertyAnimation(screen, "geometry", group);
            grow->setDuration(300);
            // Starts as a single pixel in the middle: (399, 299) in a stack of 800 by 600.
            grow->setStartValue(QRect(end.center(), QSize(1, 1)));
            grow->setEndValue(end);
            grow->setEasingCurve(QEasingCurve::OutCubic);
            group->addAnimation(grow);
        }
        group->start(QAbstractAnimation::DeleteWhenStopped);
    }
    Q_EMIT routeChanged(from, name);
}

} // namespace yard
