#include "net/reply_reading.h"

#include "utils/json.h"
#include "utils/worker_result.h"

#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <optional>

namespace yard::service_call {

QCoro::Task<const boost::json::value *> readReplyDocument(HttpReply reply)
{
    if (!reply.parsed->read && reply.body.size() >= kReadAwayBytes) {
        // The document comes back in a holder of its own, not as the work's
        // result: a future hands its result out as a copy, and a long list's
        // document took the UI thread half a second to copy and free.
        const QByteArray body = reply.body;
        auto read = std::make_shared<std::optional<boost::json::value>>();
        co_await workerResult(QtConcurrent::run([body, read] {
            *read = json::tryParse(body);
            return true;
        }));
        HttpReplyDocument &cache = *reply.parsed;
        cache.readFrom = reply.body;
        cache.document = std::move(*read);
        cache.read = true;
    }
    co_return reply.document();
}

} // namespace yard::service_call
