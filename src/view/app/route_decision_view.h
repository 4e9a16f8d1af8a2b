#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

namespace yard {

// Decides the first screen: the sign-in screen when no token is stored or the
// server says it has expired, otherwise the main shell. Yields the route.
QCoro::Task<QString> routeHandler();

// The root view's home: a spinner while the decision runs, then its screen,
// or "Something went wrong! Check your internet connection" when it fails.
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

    QWidget *m_content = nullptr;
    QWidget *m_screen = nullptr;
};

} // namespace yard
