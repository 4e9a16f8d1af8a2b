// What a truck scale answers: a status page's reply, read as an indicator's
// and as a gateway's, and a gateway's command reply. Each is read or refused
// with a message, and a reading that is accepted is a weighing: every weight
// between 0 and the largest, and gross less tare is net.
#include "model/scale/scale_data_model.h"
#include "services/scale/scale_service.h"

#include <QByteArray>

#include <boost/json/object.hpp>

#include <cstdint>
#include <cstdlib>

namespace {

void readAs(const QByteArray &body, yard::ScaleData (*parse)(const yard::json::object &))
{
    try {
        const yard::ScaleData d = yard::readingOf(body, parse);
        if (!yard::ScaleData::isWeight(d.gross) || !yard::ScaleData::isWeight(d.tare)
            || !yard::ScaleData::isWeight(d.net) || d.gross - d.tare != d.net)
            std::abort();
    } catch (const yard::ScaleLinkError &e) {
        if (e.message().isEmpty())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    readAs(body, &yard::ScaleData::fromCgiResponse);
    readAs(body, &yard::ScaleData::fromPlcCgiResponse);
    try {
        (void)yard::scaleReplyObject(body);
    } catch (const yard::ScaleLinkError &e) {
        if (e.kind() != yard::ScaleLinkError::Kind::BadReply)
            std::abort();
    }
    return 0;
}
