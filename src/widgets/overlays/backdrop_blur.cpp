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
    int sum[4] = {0, 0, 0, 0};
    for (int k = -radius; k <= radius; ++k) {
        const quint32 p = source[k < 0 ? 0 : (k > last ? last : k)];
        sum[0] += int(p >> 24);
        sum[1] += int((p >> 16) & 0xff);
        sum[2] += int((p >> 8) & 0xff);
        sum[3] += int(p & 0xff);
    }
    for (int i = 0; i < length; ++i) {
        first[i * stride] = (quint32(sum[0] / window) << 24) | (quint32(sum[1] / window) << 16)
            | (quint32(sum[2] / window) << 8) | quint32(sum[3] / window);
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
    const int radius = qMax(1, int(std::lround((std::sqrt(4.0 * sigma * sigma + 1.0) - 1.0) / 2.0)));
    for (int pass = 0; pass < 3; ++pass)
        boxBlurPass(image, radius);
    return image;
}

} // namespace yard
