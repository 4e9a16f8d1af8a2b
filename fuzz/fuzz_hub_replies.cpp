// What a hub's server sends back to the negotiate call, as the client reads
// it: an HTTP/1.1 reply arriving in pieces under a length cap. The first
// input byte sets the size of the pieces, the second the cap (kept small so
// that it is reached); the rest is what the server sent, after which it
// closes the connection.
// Nothing may throw or crash. The body never passes the cap; a reader that
// is done or failed stays so and takes nothing more; a failure says why and
// nothing else does; a reply read has a final status. Read in pieces or all
// at once, the same bytes give the same reply: state, status and body.
#include "platform/container_assignment_hub.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

using yard::hub_protocol::ReplyReader;
using State = ReplyReader::State;

void check(const ReplyReader &reader, qint64 cap)
{
    if (reader.body().size() > cap)
        std::abort();
    if ((reader.state() == State::Failed) == reader.error().isEmpty())
        std::abort();
    if (reader.state() == State::Body || reader.state() == State::Done) {
        const int status = reader.status();
        if (status != 101 && (status < 200 || status > 599))
            std::abort();
    }
    if (reader.state() == State::Head && reader.status() != 0)
        std::abort();
}

int rank(State state)
{
    switch (state) {
    case State::Head:
        return 0;
    case State::Body:
        return 1;
    case State::Done:
    case State::Failed:
        return 2;
    }
    return 0;
}

// Feeds `text` in pieces of `piece` bytes, then the close; checks each step.
void read(ReplyReader &reader, const QByteArray &text, qsizetype piece, qint64 cap)
{
    for (qsizetype at = 0; at < text.size(); at += piece) {
        const State before = reader.state();
        const QByteArray bodyBefore = reader.body();
        const State after = reader.feed(QByteArrayView(text).sliced(at, std::min(piece, text.size() - at)));
        if (after != reader.state() || rank(after) < rank(before))
            std::abort();
        if ((before == State::Done || before == State::Failed) && (after != before || reader.body() != bodyBefore))
            std::abort();
        check(reader, cap);
    }
    const State before = reader.state();
    const State after = reader.closed();
    if (after != State::Done && after != State::Failed)
        std::abort();
    if ((before == State::Done || before == State::Failed) && after != before)
        std::abort();
    check(reader, cap);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const qsizetype piece = 1 + data[0];
    const qint64 cap = 32 + qint64(data[1]) * 16;
    const QByteArray text(reinterpret_cast<const char *>(data + 2), static_cast<qsizetype>(size - 2));

    ReplyReader inPieces(cap);
    read(inPieces, text, piece, cap);
    ReplyReader whole(cap);
    read(whole, text, text.size() + 1, cap);

    if (inPieces.state() != whole.state() || inPieces.status() != whole.status() || inPieces.body() != whole.body())
        std::abort();
    return 0;
}
