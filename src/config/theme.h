#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QApplication;

namespace yard::theme {

// Brand and surface colours. Widgets take colours from here or from the
// style sheet, never from literals of their own.
inline const QColor navy{0x19, 0x1D, 0x31};                      // 0xFF191D31
inline const QColor red{0xD2, 0x23, 0x2A};                       // 0xFFD2232A
inline const QColor pageBackground{0xF5, 0xF5, 0xF5};            // 0xFFF5F5F5
inline const QColor white{0xFF, 0xFF, 0xFF};
inline const QColor textPrimary{0, 0, 0, 222};                   // black, 87 %
inline const QColor textSecondary{0x75, 0x75, 0x75};
inline const QColor textHint{0x9E, 0x9E, 0x9E};
inline const QColor divider{0xE0, 0xE0, 0xE0};
inline const QColor success{0x2E, 0x7D, 0x32};                   // green
inline const QColor warning{0xFF, 0xB3, 0x00};                   // amber
inline const QColor shadow{0, 0, 0, 20};                         // black, 8 %

// Typography: the Outfit typeface throughout; the monospace face for ids.
QString uiFamily();
QFont font(int pixelSize, int weight = 400);
QFont monoFont(int pixelSize);

// --- Resources: bundled fonts, images and the style sheet -----------------
// The icon font ("Material Icons"); icons are written as their ligature
// names ("email", "lock") or code points.
QString iconFamily();
QFont iconFont(int pixelSize);

// Registers the bundled resources (":/fonts", ":/images", ":/style" ...). They
// live in the core library, whose unreferenced parts the linker drops, so
// anything that reads them without apply() (a test building one screen) calls
// this first. Safe to call more than once.
void initResources();

inline constexpr QLatin1String styleSheetPath{":/style/app.qss"};
inline constexpr QLatin1String backgroundImagePath{":/assets/images/background_ship.png"};
inline constexpr QLatin1String logoImagePath{":/assets/images/logo.png"};
inline const QColor veil{0, 0, 0, 26};                           // black, 10 %
inline const QColor inputBorder{0xBD, 0xBD, 0xBD};
// --- end of resources block ------------------------------------------------

// --- Popups: overlays, error popup, snackbars, API error dialog -------------
inline const QColor overlayVeil{0, 0, 0, 77};                    // black, 30 %, over the blurred backdrop
inline const QColor cardFill{0xFF, 0xFF, 0xFF, 242};             // white, 95 %
inline const QColor apiCardFill{0xFF, 0xFF, 0xFF, 247};          // white, 97 %
inline const QColor errorCardBorder{0xD2, 0x23, 0x2A, 64};       // red, 25 %
inline const QColor errorGlow{0xD2, 0x23, 0x2A, 89};             // red, 35 %
inline const QColor apiHeaderTint{0xD2, 0x23, 0x2A, 15};         // red, 6 %
inline const QColor apiHeaderLine{0xD2, 0x23, 0x2A, 90};         // red, 35 %
inline const QColor traceBoxFill{0x19, 0x1D, 0x31, 13};          // navy, 5 %
inline const QColor traceBoxBorder{0x19, 0x1D, 0x31, 31};        // navy, 12 %
inline const QColor copiedGreen{0x2E, 0x9E, 0x5B};               // 0xFF2E9E5B
inline const QColor snackbarSuccess{0x2E, 0x7D, 0x32, 204};      // green, 80 %
inline const QColor snackbarWarning{0xFF, 0xB3, 0x00, 204};      // amber, 80 %
inline const QColor snackbarLoading{0, 0, 0, 128};               // black, 50 %
inline constexpr int backdropBlurRadius = 15;                    // Gaussian blur, both directions
// --- end of popups block ---------------------------------------------------

// Loads the bundled fonts and the style sheet and sets the light palette.
// Safe to call more than once.
void apply(QApplication &app);

} // namespace yard::theme
