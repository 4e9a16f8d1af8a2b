#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QApplication;
class QWidget;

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

// Reads a bundled picture (":/...") with Qt's own reader for the kind its
// name ends in. Left to guess, Qt asks every installed image plugin first,
// loading each of them with the libraries it needs (a dozen, for nothing).
QImage bundledImage(const QString &path);

// The sign-in screens' backdrop. The start of the program may have its copy
// for the start window's size decoded, and the card's shadow blurred, on
// workers while the rest comes up (prefetchSignInBackdrop()); the first
// sign-in screen to paint takes both (takeSignInBackdrop(),
// sign_in_backdrop_picture.h), any later one makes its own. A start that
// shows no sign-in screen lets go of them (dropSignInBackdropPrefetch()).
void prefetchSignInBackdrop();
void dropSignInBackdropPrefetch();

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

// --- Shared widgets: buttons, grid, fields, panels, fragments -------------
inline const QColor accentRed{0xD2, 0x23, 0x2A};                 // 0xFFD2232A
inline const QColor successGreen{0x2E, 0x9E, 0x5B};              // 0xFF2E9E5B, the success dialog
inline const QColor buttonSuccess{0x4C, 0xAF, 0x50};             // 0xFF4CAF50
inline const QColor buttonFailure{0xFF, 0x52, 0x52};             // 0xFFFF5252
inline const QColor blueGrey{0x60, 0x7D, 0x8B};                  // 0xFF607D8B, grid headers
inline const QColor gridAlternateRow{0xEF, 0xEF, 0xEF};          // 0xFFEFEFEF
inline const QColor gridLightestRow{0xFA, 0xFA, 0xFA};           // 0xFFFAFAFA
inline const QColor selectedRowFill{0x8B, 0xC3, 0x4A, 77};       // light green, 30 %
inline const QColor selectedRowBorder{0x4C, 0xAF, 0x50};         // 0xFF4CAF50
inline const QColor shimmerBase{0xE0, 0xE0, 0xE0};               // 0xFFE0E0E0
inline const QColor shimmerHighlight{0xF5, 0xF5, 0xF5};          // 0xFFF5F5F5
inline const QColor fieldOutline{0xE0, 0xE0, 0xE0};              // 0xFFE0E0E0
inline const QColor fieldHover{0xEC, 0xEF, 0xF1};                // light blue-grey
inline const QColor pickerFill{0xEE, 0xEE, 0xEE};                // 0xFFEEEEEE
inline const QColor closeGrey{0x9E, 0x9E, 0x9E};
inline const QColor textNearBlack{0x21, 0x21, 0x21};
inline const QColor labelGrey{0, 0, 0, 115};                     // black, alpha 115
inline const QColor textMedium{0, 0, 0, 138};                    // black, 54 %
inline const QColor emptyStateBar{0x4C, 0xAF, 0x50};
inline const QColor softShadow{0, 0, 0, 31};                     // grey shadow of bars and fields
inline const QColor lightPrimary{0x3A, 0x41, 0x6B};              // the selected tab's indicator
inline const QColor pickerOutline{0x9E, 0x9E, 0x9E};             // grey, the picture-slot button's outline
inline const QColor pickerContent{0x61, 0x61, 0x61};             // its icon and label
// --- end of shared widgets block -------------------------------------------

// --- Update check: offer and download dialogs ------------------------------
inline const QColor updateAccent{0xF5, 0x7C, 0x00};              // orange: "Download Update"
inline const QColor updateAccentPressed{0xE6, 0x51, 0x00};
inline const QColor updateGreen{0x2E, 0x7D, 0x32};               // latest version, completed download
inline const QColor updateGreenPressed{0x1B, 0x5E, 0x20};
inline const QColor updateGreenTint{0x2E, 0x7D, 0x32, 26};       // green, 10 %
inline const QColor updateBlue{0x19, 0x76, 0xD2};                // download in progress
inline const QColor updateBlueTint{0x19, 0x76, 0xD2, 26};        // blue, 10 %
inline const QColor updateBoxFill{0xF5, 0xF6, 0xFA};
inline const QColor updateNoticeFill{0xFF, 0xF3, 0xE0};          // orange, light
inline const QColor updateNoticeText{0xBF, 0x5B, 0x00};
inline const QColor updateTrack{0xE8, 0xEA, 0xF0};               // progress bar track
// --- end of update check block ---------------------------------------------

// --- Crash reporting --------------------------------------------------------
inline const QColor crashReportMask{0x19, 0x1D, 0x31};           // navy, over text and pictures in report screenshots
// --- end of crash reporting block -------------------------------------------

// --- Shell: sidebar, section screens, update button, profile --------------
inline const QColor sidebarSlate{0x6A, 0x78, 0x86};              // 0xFF6A7886, icons and divider
inline const QColor sidebarTitle{0x3E, 0x48, 0x55};              // titles, dark enough on the white panel
inline const QColor sidebarPanel{0xFF, 0xFF, 0xFF, 204};         // white, 80 %
inline const QColor sidebarShadow{0x9E, 0x9E, 0x9E, 26};         // grey, 10 %
inline const QColor sidebarHighlight{0xD2, 0x23, 0x2A};          // 0xFFD2232A
inline const QColor updateOrange{0xFF, 0x98, 0x00};              // orange
inline const QColor updateDeepOrange{0xFF, 0x57, 0x22};          // deep orange
inline const QColor updateShadow{0xFF, 0x57, 0x22, 90};          // deep orange, 35 %
inline const QColor shellSnackbar{0x32, 0x32, 0x32};             // plain snack bar
inline const QColor profileCardBorder{0xEC, 0xEE, 0xF1};
inline const QColor profileBadgeFill{0x19, 0x1D, 0x31, 18};      // navy, 7 %
inline const QColor profileRedTint{0xD2, 0x23, 0x2A, 26};        // red, 10 %
// --- end of shell block ----------------------------------------------------

// --- Temporary-storage transfers: pallet list, bookings, containers -------
inline const QColor transferBlue{0x21, 0x96, 0xF3};              // "Select All", date strips
inline const QColor transferBlueTint{0xE3, 0xF2, 0xFD};          // light blue strip and badge
inline const QColor transferOrange{0xFF, 0x98, 0x00};            // "Deselect All", PARTIAL
inline const QColor transferGreen{0x4C, 0xAF, 0x50};             // selected pallets, EMPTY
inline const QColor transferGreenTint{0xE8, 0xF5, 0xE9};         // light green panel
inline const QColor transferGreySurface{0xF5, 0xF5, 0xF5};       // a pallet group's box
inline const QColor transferChipFill{0xEE, 0xEE, 0xEE};          // an unselected pallet
inline const QColor transferChipBorder{0xBD, 0xBD, 0xBD};
inline const QColor transferChipText{0x61, 0x61, 0x61};          // dark grey
inline const QColor transferCardTint{0xEC, 0xEF, 0xF1};          // blue-grey card
inline const QColor transferStatusRed{0xF4, 0x43, 0x36};         // other container statuses
inline const QColor transferSlotFill{0xE0, 0xE0, 0xE0};          // an empty picture slot
// --- end of temporary-storage transfers block -------------------------------

// --- Task List: week strip, header and task cards -------------------------
inline const QColor calendarInk{0, 0, 0};                        // black: day numbers and names
inline const QColor calendarShadow{0x9E, 0x9E, 0x9E, 51};        // grey, 20 %
inline const QColor cardIcon{0x60, 0x7D, 0x8B};                  // blue-grey row icons
inline const QColor markerPending{0xD2, 0x23, 0x2A};             // red: an inspection is pending
inline const QColor markerDone{0x43, 0xA0, 0x47};                // green: nothing pending
inline const QColor statusAvailable{0x43, 0xA0, 0x47};           // green
inline const QColor statusInbound{0xE5, 0x39, 0x35};             // red
inline const QColor statusOutbound{0xFF, 0xB3, 0x00};            // amber
inline const QColor statusCalled{0x44, 0x8A, 0xFF};              // blue accent
inline const QColor statusOther{0x9E, 0x9E, 0x9E};               // grey
inline const QColor bookingBlue{0x21, 0x96, 0xF3};               // the booking badge
inline const QColor optionBadge{0xE3, 0xF2, 0xFD};               // light blue behind the options icon
inline const QColor optionOutbound{0xFB, 0x8C, 0x00};            // orange
inline const QColor optionStorage{0x43, 0xA0, 0x47};             // green
// --- end of task list block -------------------------------------------------

// --- Inspections, pictures and crew selection -------------------------------
inline const QColor chipSelectedFill{0xD2, 0x23, 0x2A, 26};      // red, 10 %: a chosen crew chip
inline const QColor chipSelectedBorder{0xD2, 0x23, 0x2A, 115};   // red, 45 %
inline const QColor chipFill{0xFF, 0xFF, 0xFF};
inline const QColor chipBorder{0xBD, 0xBD, 0xBD};
inline const QColor emptyPillFill{0xEE, 0xEE, 0xEE};             // the grey "No employee selected" pill
inline const QColor pictureBoxFill{0xEE, 0xEE, 0xEE};            // the picture box of inspection dialogs
inline const QColor pictureBoxBorder{0xBD, 0xBD, 0xBD};
inline const QColor pictureBoxIcon{0x9E, 0x9E, 0x9E};
inline const QColor resinWarningFill{0xFF, 0xEB, 0xEE};          // light red box of the resin notice
inline const QColor resinWarningText{0xC6, 0x28, 0x28};
inline const QColor actionGreen{0x2E, 0x7D, 0x32};               // "ALREADY COMPLETED"
inline const QColor actionGreenLight{0x43, 0xA0, 0x47};
inline const QColor actionAmber{0xFF, 0xA0, 0x00};               // "OPEN POWER APP"
inline const QColor actionAmberLight{0xFF, 0xB3, 0x00};
inline const QColor actionGrey{0x75, 0x75, 0x75};                // "SKIP"
inline const QColor actionGreyLight{0x9E, 0x9E, 0x9E};
inline const QColor actionRedDark{0xB7, 0x1C, 0x1C};             // the red Save buttons' gradient end
// --- end of inspections block ------------------------------------------------

// --- Camera: live preview and camera selector ------------------------------
inline const QColor cameraBackground{0x00, 0x00, 0x00};         // the preview's surface
inline const QColor cameraBarShade{0, 0, 0, 179};                // black, 70 %: the bars' gradient at the edge
inline const QColor cameraControlFill{0xFF, 0xFF, 0xFF, 51};     // white, 20 %: switch button, chip, Cancel
inline const QColor cameraControlPressed{0xFF, 0xFF, 0xFF, 89};  // white, 35 %
inline const QColor cameraLabelFill{0, 0, 0, 138};               // black, 54 %: the camera label
inline const QColor cameraCaptureRing{0xFF, 0xFF, 0xFF};
inline const QColor cameraCaptureCentre{0xD2, 0x23, 0x2A};       // the brand red
inline const QColor cameraSheetFill{0x21, 0x21, 0x21};           // the selector sheet
inline const QColor cameraSheetScrim{0, 0, 0, 115};              // black, 45 %, over the preview
inline const QColor cameraSheetHandle{0xFF, 0xFF, 0xFF, 77};     // white, 30 %
inline const QColor cameraSheetSubtext{0xFF, 0xFF, 0xFF, 153};   // white, 60 %
inline const QColor cameraSelectedBlue{0x21, 0x96, 0xF3};        // the camera in use
inline const QColor cameraSelectedFill{0x21, 0x96, 0xF3, 51};    // blue, 20 %
// --- end of camera block ----------------------------------------------------

// --- Transaction dialogs: seal change, release offer, water washing --------
inline const QColor waterDeep{0x02, 0x77, 0xBD};                 // 0xFF0277BD
inline const QColor waterLight{0x4F, 0xC3, 0xF7};                // 0xFF4FC3F7
inline const QColor waterTitle{0x10, 0x2A, 0x43};                // 0xFF102A43
inline const QColor waterShadow{0x02, 0x77, 0xBD, 51};           // blue, 20 %
inline const QColor releaseAccent{0x2E, 0x7D, 0x32};             // "Yes, Release" and the unlock mark
// --- end of transaction dialogs block ---------------------------------------

// --- Loading instructions: cards, chips, picker ----------------------------
inline const QColor snackbarError{0xD2, 0x23, 0x2A, 204};        // red, 80 %: the red snackbar
inline const QColor chipYes{0x2E, 0x7D, 0x32};                   // "Into Storage: Yes"
inline const QColor chipNo{0x75, 0x75, 0x75};                    // "Into Storage: No"
inline const QColor selectedBadge{0xD2, 0x23, 0x2A};             // "Selected"
inline const QColor customLabelBadge{0x3F, 0x51, 0xB5};          // "Custom Label"
inline const QColor specialLoadBand{0xF5, 0x7C, 0x00};           // orange band
inline const QColor actionsRequiredBand{0xD3, 0x2F, 0x2F};       // red band
inline const QColor pickedCardBorder{0xD2, 0x23, 0x2A};          // picker: the chosen card
inline const QColor pickedCardTint{0xD2, 0x23, 0x2A, 20};        // red, 8 %
inline const QColor cardBorder{0xE0, 0xE0, 0xE0};
inline constexpr int pickerCardGap = 16;
// --- end of loading instructions block --------------------------------------

// Sets the colour `widget` writes its text in (the palette's text roles in
// every state). Text colours chosen in code go through here; fills, borders,
// corners, padding and buttons' looks belong in the style sheet, keyed by the
// widget's object name. A rule that names a colour for the widget wins.
void setTextColor(QWidget *widget, const QColor &color);

// Loads the bundled fonts and the style sheet and sets the light palette.
// Safe to call more than once.
// --- Scale reader: dialog, tiles, tare choice, ticket ----------------------
inline const QColor scaleSurface{0x1E, 0x22, 0x2B};              // the dark dialog
inline const QColor scaleTileFill{0x27, 0x2C, 0x37};
inline const QColor scaleTileBorder{0xFF, 0xFF, 0xFF, 26};       // white, 10 %
inline const QColor scaleText{0xEC, 0xEF, 0xF1};
inline const QColor scaleTextDim{0xFF, 0xFF, 0xFF, 115};         // white, 45 %
inline const QColor scaleOffline{0xEF, 0x53, 0x50};              // "OFFLINE"
inline const QColor scaleLive{0x66, 0xBB, 0x6A};                 // "LIVE" badge
inline const QColor scaleDotOffline{0x75, 0x75, 0x75};
inline const QColor scaleBanner{0xB3, 0x88, 0xFF, 46};           // purple, 18 %
inline const QColor scaleUseWeight{0x43, 0xA0, 0x47};
inline const QColor scaleGreenAccent{0x69, 0xF0, 0xAE};          // tare options
inline const QColor scaleBlueAccent{0x44, 0x8A, 0xFF};
inline const QColor scaleOrangeAccent{0xFF, 0xAB, 0x40};
inline const QColor scalePurpleAccent{0xE0, 0x40, 0xFB};
inline const QColor scaleWarningFill{0xEF, 0x53, 0x50, 38};      // red, 15 %
// The colour words of the scale list.
inline const QColor scaleRed{0xF4, 0x43, 0x36};
inline const QColor scaleOrange{0xFF, 0x98, 0x00};
inline const QColor scaleGreen{0x4C, 0xAF, 0x50};
inline const QColor scalePurple{0x9C, 0x27, 0xB0};
inline const QColor scaleBlue{0x21, 0x96, 0xF3};
inline const QColor scaleTeal{0x00, 0x96, 0x88};
inline const QColor scaleIndigo{0x3F, 0x51, 0xB5};
inline const QColor scaleAmber{0xFF, 0xC1, 0x07};
inline const QColor scaleBlueGrey{0x60, 0x7D, 0x8B};
// The ticket: near-black on white.
inline const QColor ticketInk{0x1A, 0x1A, 0x1A};
inline const QColor ticketRule{0x9E, 0x9E, 0x9E};
// --- end of scale reader block ----------------------------------------------

// --- Yard map: placement states, actions and badges --------------------------
inline const QColor yardLoaded{0x1E, 0x88, 0xE5};                // a loaded container
inline const QColor yardEmpty{0x78, 0x90, 0x9C};                 // any other state
inline const QColor yardOutgated{0xFF, 0x57, 0x22};              // left on a truck
inline const QColor yardInOperation{0xFF, 0x8F, 0x00};           // in operation; the "On machine" badge
inline const QColor yardOnMachineText{0xFF, 0x6F, 0x00};
inline const QColor yardExtraBays{0xEF, 0x6C, 0x00};             // the badge of a placement over further bays
inline const QColor yardNeutral{0x9E, 0x9E, 0x9E};               // a tag without a colour of its own
// --- end of yard map block ----------------------------------------------------

// The look of the application: apply() is applyStyle() and then applyFonts().
// A program that readies the system's fonts on another thread applies the
// style while they are read, and the fonts once they are.
void apply(QApplication &app);
// The style, the palette and the style sheet, parsed: nothing here asks for
// a font.
void applyStyle(QApplication &app);
// The bundled faces, and the application's font in the interface face.
void applyFonts();
// Registers the bundled faces with the font database and has it list the
// system's: what applyFonts() and the first font asked for would otherwise
// do. Safe on any thread once the application object exists, so that a
// program may do it on another thread while the style is applied, and wait
// for it before applyFonts().
void registerBundledFonts();

} // namespace yard::theme
