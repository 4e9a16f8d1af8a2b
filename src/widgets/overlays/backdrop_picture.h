#pragma once

#include <QColor>
#include <QFuture>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>

class QWidget;

namespace yard {

// A popup's dimmed backdrop: a picture of the window under it at a quarter
// of its size, blurred and veiled on a worker of its own while the popup is
// shown; the popup's first paint takes the result (or waits for what is left
// of it) and stretches it over the window.
class BackdropPicture
{
public:
    // Pictures `host`'s background and then `under`, children of `host` from
    // the lowest up, and starts the blur. Where those are all the window
    // shows, the picture is a copy of the window as drawn; otherwise they are
    // drawn again, small.
    // `veil` is laid over the blurred picture. Not from inside a paint of
    // the window (paintUnderWay()).
    void take(QWidget *host, const QList<QWidget *> &under, const QColor &veil);
    void clear();
    // The blurred and veiled picture, once the worker has it (waiting for it if not);
    // empty when none was taken.
    const QPixmap &picture();
    // The window's size when it was pictured; empty: none.
    QSize takenAt() const { return m_size; }

private:
    void blur(QImage reduced, const QColor &veil);

    QPixmap m_picture;
    QFuture<QImage> m_blurring; // the picture being blurred, until taken
    QSize m_size;
};

// Whether a widget of `window` is being painted now: a picture of the window
// taken then would paint it a second time inside its own paint, which fails
// ("A paint device can only be painted by one painter at a time") and leaves
// that part of the picture wrong.
bool paintUnderWay(const QWidget *window);

} // namespace yard
