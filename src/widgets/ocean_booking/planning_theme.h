#pragma once

#include "widgets/theme.h"

// The names this section used for its colours before they joined the palette;
// scripts/theme-convert.py moves code onto the palette's names.
namespace yard::theme::planning {

inline constexpr QColor green = green600;
inline constexpr QColor orange = orange600;
inline constexpr QColor blue = blue600;
inline constexpr QColor red = red600;
inline constexpr QColor grey = grey500;
inline constexpr QColor blueGrey = blueGrey500;
inline constexpr QColor teal = teal600;
inline constexpr QColor cyan = cyan600;
inline constexpr QColor purple = purple600;
inline constexpr QColor lightBlue = blue50;
inline constexpr QColor lightGreen = green50;
inline constexpr QColor panelGrey = grey100;
inline constexpr QColor rule = grey300;
inline constexpr QColor labelGrey = grey600;
inline constexpr QColor valueInk = grey900;
inline constexpr QColor plansHeader = blue800;

} // namespace yard::theme::planning
