#pragma once

#include "widgets/theme.h"

#include <QColor>

// The colours of the rail-spotting editors: railcar states, actions and drop
// targets.
namespace yard::theme {

inline const QColor railNewGreen{0x43, 0xA0, 0x47};       // a newly placed railcar
inline const QColor railNewTint{0xE8, 0xF5, 0xE9};
inline const QColor railReleasedOrange{0xFB, 0x8C, 0x00}; // a released railcar, "Release"
inline const QColor railReleasedTint{0xFF, 0xF3, 0xE0};
inline const QColor railHoldTint{0xFF, 0xEB, 0xEE};       // a railcar on hold
inline const QColor railOutgateTeal{0x00, 0x89, 0x7B};    // "Outgate"
inline const QColor railDropBlue{0x1E, 0x88, 0xE5};       // a hovered drop target, the drag tag
inline const QColor railDropTint{0xE3, 0xF2, 0xFD};
inline const QColor railStatusPurple{0x7B, 0x1F, 0xA2};   // a railcar's status
inline const QColor railSlotFill{0xF5, 0xF5, 0xF5};       // an empty slot
inline const QColor railSlotBorder{0xE0, 0xE0, 0xE0};

} // namespace yard::theme
