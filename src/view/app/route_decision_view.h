#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace yard {

// Decides the first screen: the sign-in screen when no token is stored or the
// server says it has expired, otherwise the main shell. Yields the route.
QCoro::Task<QString> routeHandler();

// The root view's home: the chosen screen, built at once when the decision
// needs no answer from the server, else a spinner while it runs, then its
// screen; or "Something went wrong! Check your internet connection" when it
// fails. `decided` is emitted from the event loop either way.
class RouteDecisionView : public QWidget
{
    Q_OBJECT
public:
    explicit RouteDecisionView(QWidget *parent = nullptr);
    QWidget *screen() const { return m_screen; }

Q_SIGNALS:
    void decided(const QString &route);

private:
    QCoro::Task<void> decide();
    void replaceContent(QWidget *content);
    void announce(const QString &route);

    QWidget *m_content = nullptr;
    QWidget *m_screen = nullptr;
    bool m_deciding = false;
};

} // namespace yard
