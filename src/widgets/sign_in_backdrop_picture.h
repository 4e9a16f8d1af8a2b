#pragma once

#include <QImage>
#include <QLatin1String>
#include <QSize>

namespace yard {
struct BoxShadow;
}

namespace yard::theme {

// The sign-in backdrop (theme.h) comes in two sizes: the picture itself,
// 1600 by 1000, and a copy made at the size it covers in the window the
// program starts with, 1280 by 800, which is shown as it is, with nothing to
// scale, and with the screen's veil (theme::veil) already over it.
// prefetchSignInBackdrop() decodes that copy, kept as plain pixels (PPM):
// reading them takes a fraction of inflating a PNG.
inline constexpr QSize signInBackdropSize{1600, 1000};
inline constexpr QSize signInBackdropStartSize{1280, 800};
inline constexpr QLatin1String backgroundStartImagePath{":/assets/images/background_ship_1280x800.ppm"};

// The white card in the middle of the sign-in screens, and the drop shadow it
// casts (a 30 px blur, 8 px down, black at 24 %, under 16 px corners).
// prefetchSignInBackdrop() blurs that shadow too.
inline constexpr QSize signInCardSize{420, 540};
BoxShadow signInCardShadow();

// The picture for a screen that the backdrop covers at `cover` (its full size
// scaled to fill the screen): the start copy when that is its size, taken
// from the prefetch when there is one, else the full picture, to be scaled.
// Takes the prefetched copy in either case.
QImage takeSignInBackdrop(QSize cover);

} // namespace yard::theme
