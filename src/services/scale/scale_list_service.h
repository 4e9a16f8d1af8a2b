#pragma once

#include "model/scale/scale_entry.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace yard {

class HttpClient;

// What a read of the scale list gave for one yard.
struct ScaleListReply
{
    // The yard's scales; none when the list has no key for the yard or could
    // not be read.
    std::optional<std::vector<ScaleEntry>> entries;
    // Why the list could not be read: "Could not reach scale configuration"
    // or "Failed to load config (<status>)".
    std::optional<QString> problem;
};

// Reads the file store's scale list ("/$web/scale_ip/scale_ip.json"). The
// read ends unseen when the service goes first.
class ScaleListService
{
public:
    // `timeoutMs` bounds the connection and the silence while receiving.
    explicit ScaleListService(int timeoutMs);
    ~ScaleListService();

    QCoro::Task<ScaleListReply> fetch(QString yard);

    // The list is read only from an https file store; plain http only when
    // the store is on this computer (the stand-in). None otherwise.
    static std::optional<QUrl> listUrl();

private:
    std::unique_ptr<HttpClient> m_client;
};

} // namespace yard
