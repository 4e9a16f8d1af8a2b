#pragma once

#include <QImage>
#include <QSize>

namespace yard {

// A picture of `size` in `format` (uninitialised pixels) whose memory is its
// own: a picture of a megabyte or more takes pages of its own from the
// system, given back as soon as the last copy of the picture goes. The C
// library's allocator would place it in its heap, where the freed block stays
// resident under the blocks allocated after it (and, at the heap's top, is
// kept for reuse): a whole-window picture taken for a moment would hold its
// megabytes for the rest of the run. A smaller picture, a system without
// such pages, or the trick "own-pages" switched off: an ordinary QImage.
QImage pictureOnOwnPages(QSize size, QImage::Format format);

} // namespace yard
