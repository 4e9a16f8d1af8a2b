#include "view/app/my_app.h"

#include "view/app/route_decision_view.h"
#include "view/connectivity/connectivity_wrapper.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/navigation/navigator.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>


namespace yard {

MyApp::MyApp(QWidget *parent)
    : QWidget(parent)
    , m_body(new QStackedWidget(this))
{
    build();
}

MyApp::MyApp(FirstWindow first)
    : QWidget(nullptr)
    , m_body(new QStackedWidget(this))
{
    // No larger than the screen it opens on (a tablet may be smaller than
    // the size asked for), and never under the minimum build() sets.
    QSize size = first.size;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
    build();
}

void MyApp::build()
{
    setObjectName(QStringLiteral("myApp"));
    setWindowTitle(QString::fromLatin1(kTitle));
    setMinimumSize(1024, 640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);

    OverlayManager::instance().setHost(this);
    Navigator::instance().setHost(m_body);
    // Built under the navigator's stack, so that the sign-in screen inside is
    // not styled again by being moved there.
    Navigator::instance().setHome(
        new ConnectivityWrapper([](QWidget *parent) { return new RouteDecisionView(parent); }, m_body));
}

} // namespace yard
