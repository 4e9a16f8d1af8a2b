#include "platform/live_link.h"

#include <QHostAddress>

namespace yard::live_link {

bool isLoopback(const QUrl &url)
{
    if (url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QString refusedAddress(const QUrl &url, bool allowPlainLoopback)
{
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("no valid address is set");
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http") && allowPlainLoopback && isLoopback(url))
        return {};
    return QStringLiteral("only https addresses are used");
}

} // namespace yard::live_link
