#pragma once

#include <thread>

class QWidget;

namespace yard {

// The pixels of a window's first frame are memory the program has not
// touched yet: as the first paint writes them, the system hands over and
// clears each page of it, 4 MB at 1280 by 800, on the UI thread and ahead of
// the frame. WindowPixelsAhead makes a top-level widget's native window and
// its backing store at the widget's size now, and has a worker write to each
// page of the backing store's pixels once, while the UI thread goes on to
// build what the window shows.
//
// Made before the window's content, with the widget at the size it first
// shows at; the destructor waits for the worker and comes before the window
// is shown, so that nothing paints into those pixels meanwhile. On
// platforms whose backing store has no picture to reach before painting
// (only X11 and the offscreen platform are known to have one), and with the
// trick "pixels-ahead" switched off (platform/tricks.h), it does nothing.
class WindowPixelsAhead
{
public:
    explicit WindowPixelsAhead(QWidget *window);
    ~WindowPixelsAhead();
    WindowPixelsAhead(const WindowPixelsAhead &) = delete;
    WindowPixelsAhead &operator=(const WindowPixelsAhead &) = delete;

private:
    std::thread m_writer;
};

} // namespace yard
