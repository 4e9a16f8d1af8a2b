#pragma once

#include <QFuture>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QSize>

class QWidget;

namespace yard {

// A popup's dimmed backdrop: a picture of the window under it, drawn at a
// quarter of its size and blurred on a worker of its own while the popup is
// shown; the popup's first paint takes the result (or waits for what is left
// of it).
class BackdropPicture
{
public:
    // Draws `host`'s background and then `under`, children of `host` from
    // the lowest up, and starts the blur.
    void take(QWidget *host, const QList<QWidget *> &under);
    void clear();
    // The blurred picture, once the worker has it (waiting for it if not);
    // empty when none was taken.
    const QPixmap &picture();
    // The window's size when it was pictured; empty: none.
    QSize takenAt() const { return m_size; }

private:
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
