#pragma once

#include "widgets/theme.h"

// The names this section used for its colours before they joined the palette;
// scripts/theme-convert.py moves code onto the palette's names.
namespace yard::theme::yard_map {

inline constexpr QColor live = green600;
inline constexpr QColor notLive = orange600;

} // namespace yard::theme::yard_map
