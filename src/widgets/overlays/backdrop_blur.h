#pragma once

#include <QImage>

namespace yard {

// The image blurred by three box passes, which approximate a Gaussian of
// the given standard deviation; edges are clamped, so nothing darkens at the
// border. The result is premultiplied ARGB.
QImage blurred(QImage image, qreal sigma);

} // namespace yard
