// The scale list file from the file store: read or refused with a message,
// and every scale it yields can be polled and commanded as the file says
// (its scale number whole, its address either a web address or marked as
// misconfigured).
#include "model/scale/scale_entry.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const auto entries = yard::ScaleList::fromFile(body, QStringLiteral("EASTPIER"));
        if (!entries)
            return 0;
        for (const yard::ScaleEntry& e : *entries) {
            if (e.kind == yard::ScaleEntry::Kind::Plc) {
                if (!e.scaleNumber || e.plcScaleNumber() != *e.scaleNumber)
                    std::abort();
                if (!e.isMisconfigured() && !e.url.isEmpty() && e.gatewayBase().host().isEmpty())
                    std::abort();
            } else if (!e.isMisconfigured() && !e.url.isEmpty() && e.host().isEmpty()) {
                std::abort();
            }
            (void)e.isTipper();
        }
    } catch (const yard::JsonParseError& e) {
        if (e.message().isEmpty())
            std::abort();
    }
    return 0;
}
