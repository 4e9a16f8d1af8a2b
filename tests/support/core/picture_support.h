#pragma once

#include "fake_backend.h"

#include <QColor>
#include <QSize>

namespace yard::test {

// A PNG of one colour.
QByteArray pngBytes(QSize size = {64, 48}, QColor colour = Qt::darkCyan);
// A 200 reply carrying a picture.
CannedReply picture(QByteArray bytes);

} // namespace yard::test
