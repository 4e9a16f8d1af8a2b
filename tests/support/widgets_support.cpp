/*
 * Provides the window that widget tests draw in and the waiting side of their gate. WidgetHost
 * lends its window to the shared OverlayManager and takes it back at the end, so only one host
 * should live at a time. Tests then swap bodies and look widgets up by name.
 */
#include "widgets_support.h"

#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace yard::test {

WidgetHost::WidgetHost()
    : m_window(std::make_unique<QWidget>())
{
    theme::initResources();
    m_window->setObjectName(QStringLiteral("testHost"));
    m_window->resize(1280, 800);
    auto *layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(20, 20, 20, 20);
    OverlayManager::instance().setHost(m_window.get());
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    m_window->activateWindow();
    if (!QTest::qWaitForWindowActive(m_window.get()))
        qWarning("The test window did not become active");
}

WidgetHost::~WidgetHost()
{
    // Dialogs are closed while their host still exists: m_window is destroyed after this body.
    for (const auto &dialog : OverlayManager::instance().openDialogs())
        OverlayManager::instance().closeDialog(dialog);
    OverlayManager::instance().setHost(nullptr);
}

void WidgetHost::setBody(QWidget *widget)
{
    QLayout *layout = m_window->layout();
    // takeAt hands over only the layout item, so the old widget is deleted separately.
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    layout->addWidget(widget);
    widget->show();
    QApplication::processEvents();
}

QCoro::Task<void> Gate::wait()
{
    ++waiting;
    // A signal emitted before this point is not remembered; a later one releases every waiter.
    const bool failed = co_await qCoro(this, &Gate::opened);
    --waiting;
    if (failed)
        throw std::runtime_error("the load failed");
}

QList<QWidget *> shownChildren(QWidget *root, const QString &name)
{
    QList<QWidget *> found;
    for (QWidget *w : root->findChildren<QWidget *>(name))
        if (!w->isHidden() && w->parent())
            found << w;
    return found;
}

} // namespace yard::test
