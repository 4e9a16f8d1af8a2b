#include "widgets/overlays/backdrop_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

// This file is compiled optimised in every build (src/CMakeLists.txt): it
// touches every pixel of a dialog's backdrop, and unoptimised it made each
// error popup take a noticeable moment.

// The sanitizer build also counts the edges each function takes, for
// fuzzing. Those counters check nothing, and in the pixel loop below they
// made the blur several times slower there; the loop goes without them (its
// memory and arithmetic are still checked).
#if defined(__clang__)
#define YARD_NO_EDGE_COUNTERS __attribute__((no_sanitize("coverage")))
#else
#define YARD_NO_EDGE_COUNTERS
#endif

namespace yard {

namespace {

// A pixel's four channels, each in 16 bits of its own.
inline quint64 spread(quint32 p)
{
    return (quint64(p >> 24) << 48) | (quint64((p >> 16) & 0xff) << 32) | (quint64((p >> 8) & 0xff) << 16)
        | quint64(p & 0xff);
}

// A running box sum over `length` pixels `stride` apart, edges clamped. The
// line is copied first so that written pixels never feed the sum. The four
// channels are summed at once, 16 bits each, in unsigned words: a channel's
// sum over a window of at most 257 pixels stays below 2^16, and what leaves
// the window is taken off before what enters is added, so no sum ever
// reaches into its neighbour. This runs on every pixel of the backdrop, and
// the instrumented builds the tests run are otherwise slow at it.
YARD_NO_EDGE_COUNTERS void blurLine(quint32 *first, qsizetype stride, int length, int radius, std::vector<quint32> &line)
{
    line.resize(size_t(length));
    for (int i = 0; i < length; ++i)
        line[size_t(i)] = first[i * stride];
    const quint32 *source = line.data();
    const int last = length - 1;
    const quint64 window = quint64(2 * radius + 1);
    // Dividing by the window is a multiplication by its inverse, scaled by
    // 2^32 and rounded up: for sums below 2^16 the quotient comes out exact.
    const quint64 inverse = (quint64(1) << 32) / window + 1;
    const auto divide = [inverse](quint64 sums, int shift) {
        return quint32((((sums >> shift) & 0xffff) * inverse) >> 32);
    };
    quint64 sums = 0;
    for (int k = -radius; k <= radius; ++k)
        sums += spread(source[k < 0 ? 0 : (k > last ? last : k)]);
    for (int i = 0; i < length; ++i) {
        first[i * stride] = (divide(sums, 48) << 24) | (divide(sums, 32) << 16) | (divide(sums, 16) << 8)
            | divide(sums, 0);
        const int out = i - radius;
        const int in = i + radius + 1;
        sums -= spread(source[out < 0 ? 0 : out]);
        sums += spread(source[in > last ? last : in]);
    }
}

// The vertical box pass of blurLine() over every column at once, row by
// row: a running sum for each column, so that the pass reads and writes the
// image along its rows (a column at a time, every step lands on another
// cache line). The rows the sums still take off once they have been written
// are kept as they were in `kept`: the last radius + 1 rows written, and the
// first and last rows, which stand in for the rows beyond the edges.
YARD_NO_EDGE_COUNTERS void blurColumns(quint32 *pixels, qsizetype stride, int w, int h, int radius,
                                       std::vector<quint32> &kept, std::vector<quint64> &sums)
{
    const size_t width = size_t(w);
    const size_t ring = size_t(radius) + 1;
    kept.resize((ring + 2) * width);
    quint32 *first = kept.data() + ring * width;
    quint32 *last = first + width;
    std::copy_n(pixels, w, first);
    std::copy_n(pixels + (h - 1) * stride, w, last);
    // Row `y` as it was before this pass: rows not yet written are read in
    // place, rows written from the ring.
    const auto original = [&](int y, int written) -> const quint32 * {
        if (y <= 0)
            return first;
        if (y >= h - 1)
            return last;
        if (y < written)
            return kept.data() + (size_t(y) % ring) * width;
        return pixels + y * stride;
    };
    const quint64 window = quint64(2 * radius + 1);
    const quint64 inverse = (quint64(1) << 32) / window + 1;
    const auto divide = [inverse](quint64 sum, int shift) {
        return quint32((((sum >> shift) & 0xffff) * inverse) >> 32);
    };
    sums.assign(width, 0);
    for (int k = -radius; k <= radius; ++k) {
        const quint32 *source = original(k, 0);
        for (int x = 0; x < w; ++x)
            sums[size_t(x)] += spread(source[x]);
    }
    for (int y = 0; y < h; ++y) {
        quint32 *out = pixels + y * stride;
        std::copy_n(out, w, kept.data() + (size_t(y) % ring) * width);
        const quint32 *leaving = original(y - radius, y + 1);
        const quint32 *entering = original(y + radius + 1, y + 1);
        for (int x = 0; x < w; ++x) {
            quint64 &sum = sums[size_t(x)];
            out[x] = (divide(sum, 48) << 24) | (divide(sum, 32) << 16) | (divide(sum, 16) << 8) | divide(sum, 0);
            sum -= spread(leaving[x]);
            sum += spread(entering[x]);
        }
    }
}

// One horizontal and one vertical box pass of the given radius over a
// premultiplied ARGB image, edges clamped.
YARD_NO_EDGE_COUNTERS void boxBlurPass(QImage &image, int radius)
{
    const int w = image.width();
    const int h = image.height();
    if (w == 0 || h == 0 || radius <= 0)
        return;
    auto *pixels = reinterpret_cast<quint32 *>(image.bits());
    const qsizetype stride = image.bytesPerLine() / qsizetype(sizeof(quint32));
    std::vector<quint32> line;
    for (int y = 0; y < h; ++y)
        blurLine(pixels + y * stride, 1, w, radius, line);
    std::vector<quint64> sums;
    blurColumns(pixels, stride, w, h, radius, line, sums);
}

} // namespace

QImage blurred(QImage image, qreal sigma)
{
    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // At most 128, so that a window's sum of one channel stays below 2^16.
    const int radius = qBound(1, int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)), 128);
    for (int pass = 0; pass < 3; ++pass)
        boxBlurPass(image, radius);
    return image;
}

} // namespace yard
