// What a container-assignment hub sends, as the client takes it: text
// arriving in pieces, split at the record separator under a length cap, and
// each message read. The first input byte sets the size of the pieces, the
// second the cap (kept small so that it is reached); the rest is the text.
// Nothing may throw or crash; no message may pass the cap or hold a
// separator, the buffer never holds more than the cap, and what was split
// off, joined again, gives back what came in.
#include "platform/container_assignment_hub.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace yard::hub_protocol;
    if (size < 2)
        return 0;
    const qsizetype piece = 1 + data[0];
    const qsizetype cap = 16 + qsizetype(data[1]) * 16;
    const QByteArray text(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    QByteArray buffer;
    QByteArray joined;
    bool handshake = true;
    bool refused = false;
    for (qsizetype at = 0; at < text.size() && !refused; at += piece) {
        const Split split = splitMessages(buffer, QByteArrayView(text).sliced(at, std::min(piece, text.size() - at)), cap);
        for (const QByteArray& message : split.messages) {
            if (message.size() > cap || message.contains(kRecordSeparator))
                std::abort();
            joined += message + kRecordSeparator;
            const HubMessage read = parseMessage(message, handshake);
            handshake = false;
            if (read.kind == MessageKind::HandshakeError && !read.error)
                std::abort();
        }
        if (buffer.size() > cap)
            std::abort();
        if (!split.error.isEmpty()) {
            if (!buffer.isEmpty())
                std::abort();
            refused = true;
        }
    }
    if (!refused && joined + buffer != text)
        std::abort();

    // The whole text as one message, both as the handshake's answer and later.
    (void)parseMessage(text, true);
    (void)parseMessage(text, false);
    return 0;
}
