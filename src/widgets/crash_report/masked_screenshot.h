#pragma once

#include <QByteArray>
#include <QSize>

#include <optional>

class QWidget;

namespace yard {

// A picture of the window for a crash report: every text and picture in it
// painted over, then scaled down to fit `fit`, as PNG. None when the window
// cannot be captured or masked; a report then goes without a picture.
std::optional<QByteArray> maskedScreenshot(QWidget *window, QSize fit);

} // namespace yard
