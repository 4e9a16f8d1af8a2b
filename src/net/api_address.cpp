/*
 * Turns requests into addresses through one process-wide resolver function, and cuts addresses
 * down to origin and path.
 */
#include "net/api_address.h"

namespace yard::api_address {

namespace {

std::function<QUrl(const HttpRequest &)> &addressResolver()
{
    static std::function<QUrl(const HttpRequest &)> resolver;
    return resolver;
}

} // namespace

void setResolver(std::function<QUrl(const HttpRequest &)> resolver)
{
    addressResolver() = std::move(resolver);
}

QUrl of(const HttpRequest &request)
{
    const QUrl direct(request.path);
    // Calling an empty std::function throws, so a relative path is returned unchanged until a
    // resolver is set.
    if (!direct.isRelative() || !addressResolver())
        return direct;
    return addressResolver()(request);
}

QUrl sanitized(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty()) {
        QUrl out;
        out.setScheme(scheme);
        out.setHost(url.host());
        // port() is -1 when the address names none, and setPort(-1) leaves it unnamed.
        out.setPort(url.port());
        out.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
        return out;
    }
    QUrl out;
    out.setPath(url.path(QUrl::FullyEncoded), QUrl::TolerantMode);
    return out;
}

} // namespace yard::api_address
