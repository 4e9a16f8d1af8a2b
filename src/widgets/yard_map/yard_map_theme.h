#pragma once

#include <QColor>

// The colours of the Yard Placement section beyond the placement colours.
namespace yard::theme::yard_map {

inline const QColor live{0x43, 0xA0, 0x47}; // the live channel's chip
inline const QColor notLive{0xFB, 0x8C, 0x00}; // the chip of a map the channel cannot keep live

} // namespace yard::theme::yard_map
