#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace yard {

// Baseline JPEG with full-resolution colour (4:4:4): every component is
// sampled 1x1, so thin coloured print on labels and placards survives.
// `app1` (a whole APP1 segment, marker and length included, or empty) is
// written right after the JFIF header. Returns nothing and sets `error`
// when the encoder fails.
std::optional<QByteArray> encodeJpeg444(const QImage &image, int quality, const QByteArray &app1,
                                        QString *error = nullptr);

} // namespace yard
