/*
 * Builds and inspects HTTP calls and their replies: header lookup, origin comparison, endpoint
 * labels, JSON reading and the joining of body pieces. Header access goes through one
 * case-insensitive name match, so setting a header replaces every spelling of it. Copies of a
 * reply share one parse cache, which the first reader fills and the others reuse.
 */
#include "net/http_types.h"

#include "utils/json.h"

#include <QRegularExpression>

namespace yard {

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

void HttpRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    removeHeader(name);
    headers.append({name, value});
}

void HttpRequest::removeHeader(const QByteArray &name)
{
    headers.removeIf([&name](const QPair<QByteArray, QByteArray> &header) {
        return header.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

const boost::json::value *HttpReply::document() const
{
    // The cache keeps its own reference to the bytes it read, so their address cannot be reused
    // for another body while it is compared here. A failed parse is remembered too and yields null
    // without a second try. A new parse replaces the document that earlier pointers refer to.
    HttpReplyDocument &cache = *parsed;
    // Bytes that are shared are the same bytes: a body set anew is read anew.
    if (!cache.read || cache.readFrom.constData() != body.constData() || cache.readFrom.size() != body.size()) {
        cache.readFrom = body;
        cache.document = json::tryParse(body);
        cache.read = true;
    }
    return cache.document ? &*cache.document : nullptr;
}

HttpRequest makeRequest(QByteArray method, QString path, QUrlQuery query, std::optional<QByteArray> body)
{
    HttpRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.query = std::move(query);
    r.body = std::move(body);
    return r;
}

QString HttpRequest::endpoint() const
{
    QString bare = path;
    // Clients without a base address carry absolute addresses: keep the path.
    const QUrl url(path);
    if (!url.isRelative() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")))
        bare = url.path(QUrl::FullyEncoded);
    // Paging and sorting sometimes travel as query text inside the path.
    const auto cut = bare.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        bare.truncate(cut);
    return QString::fromLatin1(method) + QLatin1Char(' ') + bare;
}

namespace {

int effectivePort(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    // Other schemes without a port give -1, so two of them still compare equal.
    const int fallback = scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    return url.port(fallback);
}

} // namespace

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    return !a.host().isEmpty() && a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && effectivePort(a) == effectivePort(b);
}

QString originOf(const QUrl &url)
{
    QUrl origin;
    origin.setScheme(url.scheme().toLower());
    origin.setHost(url.host());
    // A missing port is -1, which leaves it out of the text.
    origin.setPort(url.port());
    return origin.toString();
}

QString failureKindName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::ConnectionTimeout:
        return QStringLiteral("connectionTimeout");
    case FailureKind::SendTimeout:
        return QStringLiteral("sendTimeout");
    case FailureKind::ReceiveTimeout:
        return QStringLiteral("receiveTimeout");
    case FailureKind::BadCertificate:
        return QStringLiteral("badCertificate");
    case FailureKind::BadResponse:
        return QStringLiteral("badResponse");
    case FailureKind::Cancelled:
        return QStringLiteral("cancel");
    case FailureKind::ConnectionError:
        return QStringLiteral("connectionError");
    case FailureKind::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QByteArray BodyPieces::take()
{
    QByteArray body;
    // A lone piece is handed over without copying its bytes; no pieces give an empty body.
    if (m_pieces.size() == 1) {
        body = m_pieces.takeFirst();
    } else {
        body.reserve(m_size);
        for (const QByteArray &piece : std::as_const(m_pieces))
            body += piece;
    }
    clear();
    return body;
}

} // namespace yard
