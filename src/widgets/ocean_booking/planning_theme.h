#pragma once

#include <QColor>

// The colours of the Planning section.
namespace yard::theme::planning {

inline const QColor green{0x43, 0xA0, 0x47};
inline const QColor orange{0xFB, 0x8C, 0x00};
inline const QColor blue{0x1E, 0x88, 0xE5};
inline const QColor red{0xE5, 0x39, 0x35};
inline const QColor grey{0x9E, 0x9E, 0x9E};
inline const QColor blueGrey{0x60, 0x7D, 0x8B};
inline const QColor teal{0x00, 0x89, 0x7B};
inline const QColor cyan{0x00, 0xAC, 0xC1};
inline const QColor purple{0x8E, 0x24, 0xAA};
inline const QColor lightBlue{0xE3, 0xF2, 0xFD};   // the total's pill, the refresh button
inline const QColor lightGreen{0xE8, 0xF5, 0xE9};  // the plans button
inline const QColor panelGrey{0xF5, 0xF5, 0xF5};   // the quantity panel
inline const QColor rule{0xE0, 0xE0, 0xE0};        // thin dividers
inline const QColor labelGrey{0x75, 0x75, 0x75};
inline const QColor valueInk{0x21, 0x21, 0x21};
inline const QColor plansHeader{0x15, 0x65, 0xC0}; // the distribution plans' band

} // namespace yard::theme::planning
