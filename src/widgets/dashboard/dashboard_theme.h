/*
 * Gives palette colours from widgets/theme.h a second set of names inside yard::theme::dashboard.
 * Each constant is a compile-time copy of a palette entry, so no colour value is set here and a
 * change to the palette reaches both names at the next build.
 */
#pragma once

#include "widgets/theme.h"

// The names this section used for its colours before they joined the palette;
// scripts/theme-convert.py moves code onto the palette's names.
namespace yard::theme::dashboard {

inline constexpr QColor green = green600;
inline constexpr QColor amber = amber600;
inline constexpr QColor orange = orange600;
inline constexpr QColor red = red600;
inline constexpr QColor blue = blue600;
inline constexpr QColor purple = purple600;
inline constexpr QColor darkGrey = grey700;
inline constexpr QColor lightGrey = grey200;
inline constexpr QColor border = slate200;
inline constexpr QColor panelFill = slate50;
inline constexpr QColor headingFill = blue50;
inline constexpr QColor headingText = blue800;
inline constexpr QColor hoverRow = grey100;
inline constexpr QColor amberPale = amber50;
inline constexpr QColor greenPale = green50;
inline constexpr QColor lightBlue = lightBlue300;
inline constexpr QColor lightBlueChip = lightBlue50;
inline constexpr QColor slate = slate500;
inline constexpr QColor pendingRedFrom = rose;
inline constexpr QColor pendingRedTo = roseDark;
inline constexpr QColor indigo = violet;
// The status colours take the 500 entries, not the 600 ones: onHand is green500 while green is
// green600, so the two names are not interchangeable.
inline constexpr QColor onHand = green500;
inline constexpr QColor inTransit = blue500;
inline constexpr QColor released = purple500;
inline constexpr QColor otherStatus = grey500;
inline constexpr QColor teal = teal600;
inline constexpr QColor indigoDeep = indigo600;

} // namespace yard::theme::dashboard
