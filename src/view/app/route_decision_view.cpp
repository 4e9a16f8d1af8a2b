#include "view/app/route_decision_view.h"

#include "config/local_storage.h"
#include "controller/auth/auth_controller.h"
#include "utils/launch.h"
#include "view/auth/sign_in_backdrop.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/navigation/navigator.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcFirstRoute, "yard.routes")

namespace yard {

QCoro::Task<QString> routeHandler()
{
    const auto access = LocalStorage::getAccessToken();
    if (!access && !LocalStorage::getRefreshToken())
        co_return QString::fromLatin1(Routes::login);
    auto checking = AuthController::isTokenExpired();
    const bool expired = co_await std::move(checking);
    co_return QString::fromLatin1(expired ? Routes::login : Routes::home);
}

RouteDecisionView::RouteDecisionView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("routeDecision"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Decided here when nothing needs asking (no saved sign-in): the first
    // frame shows the chosen screen, not a spinner that it then replaces.
    // A decision that asks the server shows the spinner meanwhile.
    m_deciding = true;
    launch(decide(), QStringLiteral("route decision"));
    m_deciding = false;
    if (!m_content)
        replaceContent(new CircularProgress(this));
}

void RouteDecisionView::announce(const QString &route)
{
    // From the event loop when decided while the view was being built, so
    // whoever built it sees it decide.
    if (m_deciding)
        QTimer::singleShot(0, this, [this, route] { Q_EMIT decided(route); });
    else
        Q_EMIT decided(route);
}

void RouteDecisionView::replaceContent(QWidget *content)
{
    if (m_content) {
        layout()->removeWidget(m_content);
        m_content->deleteLater();
    }
    m_content = content;
    layout()->addWidget(content);
    layout()->setAlignment(content, Qt::Alignment());
}

QCoro::Task<void> RouteDecisionView::decide()
{
    QPointer<RouteDecisionView> self(this);
    QString route;
    try {
        auto deciding = routeHandler();
        route = co_await std::move(deciding);
    } catch (const std::exception &) {
        if (!self)
            co_return;
        theme::dropSignInBackdropPrefetch();
        auto *failed = new QLabel(QStringLiteral("Something went wrong! Check your internet connection"), this);
        failed->setObjectName(QStringLiteral("routeDecisionFailed"));
        failed->setAlignment(Qt::AlignCenter);
        replaceContent(failed);
        throw;
    }
    if (!self)
        co_return;
    qCInfo(lcFirstRoute).noquote() << "showing" << route;
    if ((m_screen = Navigator::instance().build(route)))
        replaceContent(m_screen);
    // The backdrop decoded at start serves only a sign-in screen.
    if (!qobject_cast<SignInBackdrop *>(m_screen))
        theme::dropSignInBackdropPrefetch();
    announce(route);
}

} // namespace yard
