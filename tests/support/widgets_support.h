#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

namespace yard::test {

// A shown, active 1280x800 window that hosts the overlays, for widget tests
// that need neither the back end nor the credential store.
class WidgetHost
{
public:
    WidgetHost();
    ~WidgetHost();
    QWidget &window() { return *m_window; }
    // Puts `widget` in the window's body (replacing what was there) and
    // shows it.
    void setBody(QWidget *widget);

private:
    std::unique_ptr<QWidget> m_window;
};

// The descendants of `root` named `name` that are not hidden themselves,
// in creation order (a card being replaced is hidden before it goes).
QList<QWidget *> shownChildren(QWidget *root, const QString &name);

// Counts the paint events a widget receives from the moment it is made.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QObject *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A switch a test flips to let a waiting coroutine go on, or fail.
class Gate : public QObject
{
    Q_OBJECT
public:
    void open() { Q_EMIT opened(false); }
    void fail() { Q_EMIT opened(true); }
    // Completes when the gate opens; throws when it fails.
    QCoro::Task<void> wait();
    int waiting = 0;

Q_SIGNALS:
    void opened(bool failed);
};

} // namespace yard::test
