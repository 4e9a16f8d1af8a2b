#pragma once

#include "widgets/theme.h"

// The names this section used for its colours before they joined the palette;
// scripts/theme-convert.py moves code onto the palette's names.
namespace yard::theme::bulkhead {

inline constexpr QColor front = blue600;
inline constexpr QColor back = green600;
inline constexpr QColor previewGround = grey100;
inline constexpr QColor placeholder = grey300;
inline constexpr QColor cardBorder = grey300;
inline constexpr QColor muted = grey600;
inline constexpr QColor failure = red600;
inline constexpr QColor from = orange600;
inline constexpr QColor eodTint = red50;
inline constexpr QColor toTint = blue50;
inline constexpr QColor chosen = red;

} // namespace yard::theme::bulkhead
