#pragma once

#include "widgets/navigation/routes.h"

#include <QObject>
#include <QPointer>
#include <QStackedWidget>

namespace yard {

// Replaces the window's routes. The window's body is a stack whose top is
// the current route; named navigation replaces every route.
class Navigator : public QObject
{
    Q_OBJECT
public:
    static Navigator &instance();

    // The stack the routes live in (the root view's body). Without one, the
    // navigator keeps its own hidden stack, so controllers can navigate in
    // tests and before the window exists.
    void setHost(QStackedWidget *host);
    QStackedWidget *host();
    void setAnimationsEnabled(bool enabled) { m_animate = enabled; }
    // The screens behind the route names, given once by the application.
    void setPages(std::vector<RoutePage> pages) { m_pages = std::move(pages); }
    // A new screen of the named route, without showing it (null when the
    // name is unknown).
    QWidget *build(const QString &name, RouteTransition *transition = nullptr);

    // Shows the root view's home (the route decision) as the only route.
    void setHome(QWidget *home);
    // Replaces every route with the named one; returns its screen. Without
    // `animate` the screen is in place at once, without its transition (what
    // is told right after shows over it, not over an empty window).
    QWidget *offAllNamed(const QString &name, bool animate = true);
    // Pushes a named route above the current one.
    QWidget *pushNamed(const QString &name);
    // Closes the top route when there is one below it.
    void pop();

    QString currentRoute() const { return m_current; }
    QWidget *currentScreen();

Q_SIGNALS:
    // For breadcrumbs: every route change, with the previous route.
    void routeChanged(const QString &from, const QString &to);

private:
    void show(QWidget *screen, const QString &name, RouteTransition transition, bool replaceAll, bool animate);

    std::vector<RoutePage> m_pages;
    QPointer<QStackedWidget> m_host;
    std::unique_ptr<QStackedWidget> m_ownHost;
    QString m_current;
    QStringList m_names;
    bool m_animate = true;
};

} // namespace yard
