#include "widgets/overlays/backdrop_blur.h"

#include <cmath>
#include <vector>

// This file is compiled optimised in every build (src/CMakeLists.txt): it
// touches every pixel of a dialog's backdrop, and unoptimised it made each
// error popup take a noticeable moment.

namespace yard {

namespace {

// A running box sum over `length` pixels `stride` apart, edges clamped. The
// line is copied first so that written pixels never feed the sum. Plain
// arithmetic on raw words: this runs on every pixel of the backdrop, and the
// unoptimised builds the tests run are otherwise slow at it.
void blurLine(quint32 *first, qsizetype stride, int length, int radius, std::vector<quint32> &line)
{
    line.resize(size_t(length));
    for (int i = 0; i < length; ++i)
        line[size_t(i)] = first[i * stride];
    const quint32 *source = line.data();
    const int last = length - 1;
    const int window = 2 * radius + 1;
    // Dividing by the window is a multiplication by its inverse, scaled by
    // 2^32 and rounded up: for sums below 2^16 (a window of 257 pixels) the
    // quotient comes out exact, and four divisions a pixel were most of the
    // pass's time.
    const quint64 inverse = (quint64(1) << 32) / quint64(window) + 1;
    const auto divide = [inverse](int sum) { return quint32((quint64(sum) * inverse) >> 32); };
    int sum[4] = {0, 0, 0, 0};
    for (int k = -radius; k <= radius; ++k) {
        const quint32 p = source[k < 0 ? 0 : (k > last ? last : k)];
        sum[0] += int(p >> 24);
        sum[1] += int((p >> 16) & 0xff);
        sum[2] += int((p >> 8) & 0xff);
        sum[3] += int(p & 0xff);
    }
    for (int i = 0; i < length; ++i) {
        first[i * stride] = (divide(sum[0]) << 24) | (divide(sum[1]) << 16) | (divide(sum[2]) << 8) | divide(sum[3]);
        const int out = i - radius;
        const int in = i + radius + 1;
        const quint32 gone = source[out < 0 ? 0 : out];
        const quint32 come = source[in > last ? last : in];
        sum[0] += int(come >> 24) - int(gone >> 24);
        sum[1] += int((come >> 16) & 0xff) - int((gone >> 16) & 0xff);
        sum[2] += int((come >> 8) & 0xff) - int((gone >> 8) & 0xff);
        sum[3] += int(come & 0xff) - int(gone & 0xff);
    }
}

// One horizontal and one vertical box pass of the given radius over a
// premultiplied ARGB image, edges clamped.
void boxBlurPass(QImage &image, int radius)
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
    for (int x = 0; x < w; ++x)
        blurLine(pixels + x, stride, h, radius, line);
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
