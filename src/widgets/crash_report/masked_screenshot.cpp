/*
 * Grabs a window into an image, covers the widgets that show content with filled rectangles, and
 * returns the result as PNG bytes. The masks go on at full resolution before any scaling, so the
 * smooth scaling mixes mask pixels and not the covered content. A step that fails ends the call
 * with no picture.
 */
#include "widgets/crash_report/masked_screenshot.h"

#include "widgets/theme.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

namespace yard {

namespace {

// Whether the widget shows text or a picture of its own.
bool showsContent(const QWidget *widget)
{
    if (qobject_cast<const QLabel *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QTabBar *>(widget))
        return true;
    // Our own widgets that paint a text they carry.
    const QVariant text = widget->property("text");
    // An empty text leaves nothing to cover, so such a widget stays as it is.
    return text.isValid() && !text.toString().isEmpty();
}

} // namespace

std::optional<QByteArray> maskedScreenshot(QWidget *window, QSize fit)
{
    // An empty size would also make the ratio below divide by zero.
    if (!window || window->size().isEmpty())
        return std::nullopt;
    QImage image = window->grab().toImage();
    if (image.isNull())
        return std::nullopt;
    image = image.convertToFormat(QImage::Format_RGB32);
    // The grab is in device pixels and widget geometry in logical ones. A window 1280 wide at
    // double scale gives an image 2560 wide and a ratio of 2, so a child at x 100 is masked from x
    // 200.
    const qreal ratio = image.width() / qreal(window->width());

    {
        // The inner block ends the painter's life before the image is replaced by its scaled copy.
        QPainter painter;
        if (!painter.begin(&image))
            return std::nullopt;
        painter.setPen(Qt::NoPen);
        painter.setBrush(theme::crashReportMask);
        // The search goes through all depths, so content inside nested containers is found too.
        const auto children = window->findChildren<QWidget *>();
        for (const QWidget *child : children) {
            // Asks whether the child would show if the window did, so the answer does not depend
            // on the window itself being on screen.
            if (!child->isVisibleTo(window) || !showsContent(child))
                continue;
            const QRect area(child->mapTo(window, QPoint(0, 0)), child->size());
            painter.drawRect(QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio,
                                    area.height() * ratio));
        }
        if (!painter.end())
            return std::nullopt;
    }

    // Shrinks only: 2560x1600 with a fit of 1280x1280 becomes 1280x800, while a smaller image
    // keeps its size.
    if (image.width() > fit.width() || image.height() > fit.height())
        image = image.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);

    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

} // namespace yard
