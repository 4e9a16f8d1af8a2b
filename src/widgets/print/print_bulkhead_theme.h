#pragma once

#include <QColor>

// The colours of the Tags & Bulkhead printing and the audit cleaning log.
namespace yard::theme::bulkhead {

inline const QColor front{0x1E, 0x88, 0xE5};          // "Front Picture", the "To" column
inline const QColor back{0x43, 0xA0, 0x47};           // "Back Picture", the selected option
inline const QColor previewGround{0xF5, 0xF5, 0xF5};  // behind a picture
inline const QColor placeholder{0xE0, 0xE0, 0xE0};    // loading instruction placeholders
inline const QColor cardBorder{0xE0, 0xE0, 0xE0};
inline const QColor muted{0x75, 0x75, 0x75};
inline const QColor failure{0xE5, 0x39, 0x35};
inline const QColor from{0xFB, 0x8C, 0x00};            // the "From" column, the floating panel's border
inline const QColor eodTint{0xFF, 0xEB, 0xEE};          // the EOD chip while on
inline const QColor toTint{0xE3, 0xF2, 0xFD};
inline const QColor chosen{0xD2, 0x23, 0x2A};           // the chosen machine's outline

} // namespace yard::theme::bulkhead
