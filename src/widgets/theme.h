#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

class QApplication;
class QLabel;
class QWidget;

namespace yard::theme {

// --- The palette ---------------------------------------------------------------
// Every colour the application paints, each written once. The named colours
// of the blocks further down say what a colour is for and take it from here;
// a translucent one keeps its tone's value with an alpha of its own. Widgets
// take colours from here or from the style sheet, never from literals of
// their own.

// Brand, black and white
inline constexpr QColor navy{0x19, 0x1D, 0x31};
inline constexpr QColor red{0xD2, 0x23, 0x2A};
inline constexpr QColor navyLight{0x3A, 0x41, 0x6B};
inline constexpr QColor black{0x00, 0x00, 0x00};
inline constexpr QColor white{0xFF, 0xFF, 0xFF};
inline constexpr QColor navyMid{0x2B, 0x31, 0x50};
inline constexpr QColor navyDeep{0x0E, 0x11, 0x20};

// Greys
inline constexpr QColor grey50{0xFA, 0xFA, 0xFA};
inline constexpr QColor grey100{0xF5, 0xF5, 0xF5};
inline constexpr QColor grey150{0xEF, 0xEF, 0xEF};
inline constexpr QColor grey200{0xEE, 0xEE, 0xEE};
inline constexpr QColor grey300{0xE0, 0xE0, 0xE0};
inline constexpr QColor grey400{0xBD, 0xBD, 0xBD};
inline constexpr QColor grey500{0x9E, 0x9E, 0x9E};
inline constexpr QColor grey600{0x75, 0x75, 0x75};
inline constexpr QColor grey700{0x61, 0x61, 0x61};
inline constexpr QColor grey850{0x32, 0x32, 0x32};
inline constexpr QColor grey900{0x21, 0x21, 0x21};
inline constexpr QColor grey950{0x1A, 0x1A, 0x1A};
inline constexpr QColor grey250{0xE6, 0xE6, 0xE6};
inline constexpr QColor grey800{0x42, 0x42, 0x42};

// Blue-greys and slates
inline constexpr QColor blueGrey50{0xEC, 0xEF, 0xF1};
inline constexpr QColor blueGrey400{0x78, 0x90, 0x9C};
inline constexpr QColor blueGrey500{0x60, 0x7D, 0x8B};
inline constexpr QColor slateGrey{0x6A, 0x78, 0x86};
inline constexpr QColor slateGreyDark{0x3E, 0x48, 0x55};
inline constexpr QColor cloud{0xEC, 0xEE, 0xF1};
inline constexpr QColor mist{0xE8, 0xEA, 0xF0};
inline constexpr QColor frost{0xF5, 0xF6, 0xFA};
inline constexpr QColor slate50{0xF8, 0xFA, 0xFC};
inline constexpr QColor slate200{0xE2, 0xE8, 0xF0};
inline constexpr QColor slate500{0x64, 0x74, 0x8B};
inline constexpr QColor charcoal{0x1E, 0x22, 0x2B};
inline constexpr QColor charcoalLight{0x27, 0x2C, 0x37};
inline constexpr QColor blueGrey600{0x54, 0x6E, 0x7A};
inline constexpr QColor steel{0x6B, 0x72, 0x80};
inline constexpr QColor haze{0xF0, 0xF1, 0xF5};
inline constexpr QColor mistLight{0xE8, 0xEA, 0xF2};
inline constexpr QColor snow{0xF7, 0xF8, 0xFA};
inline constexpr QColor blueGrey800{0x37, 0x47, 0x4F};

// Greens
inline constexpr QColor green50{0xE8, 0xF5, 0xE9};
inline constexpr QColor green400{0x66, 0xBB, 0x6A};
inline constexpr QColor green500{0x4C, 0xAF, 0x50};
inline constexpr QColor green600{0x43, 0xA0, 0x47};
inline constexpr QColor green800{0x2E, 0x7D, 0x32};
inline constexpr QColor green900{0x1B, 0x5E, 0x20};
inline constexpr QColor greenA200{0x69, 0xF0, 0xAE};
inline constexpr QColor lightGreen500{0x8B, 0xC3, 0x4A};
inline constexpr QColor emerald{0x2E, 0x9E, 0x5B};
inline constexpr QColor green100{0xC8, 0xE6, 0xC9};
inline constexpr QColor lightGreen50{0xF1, 0xF8, 0xE9};
inline constexpr QColor lightGreen200{0xC5, 0xE1, 0xA5};
inline constexpr QColor mint{0xDC, 0xFC, 0xE7};
inline constexpr QColor green700{0x38, 0x8E, 0x3C};
inline constexpr QColor emeraldDark{0x28, 0x89, 0x4F};

// Blues, indigos, cyans and teals
inline constexpr QColor blue50{0xE3, 0xF2, 0xFD};
inline constexpr QColor blue500{0x21, 0x96, 0xF3};
inline constexpr QColor blue600{0x1E, 0x88, 0xE5};
inline constexpr QColor blue700{0x19, 0x76, 0xD2};
inline constexpr QColor blue800{0x15, 0x65, 0xC0};
inline constexpr QColor blueA200{0x44, 0x8A, 0xFF};
inline constexpr QColor lightBlue50{0xE1, 0xF5, 0xFE};
inline constexpr QColor lightBlue300{0x4F, 0xC3, 0xF7};
inline constexpr QColor lightBlue800{0x02, 0x77, 0xBD};
inline constexpr QColor deepSea{0x10, 0x2A, 0x43};
inline constexpr QColor indigo500{0x3F, 0x51, 0xB5};
inline constexpr QColor indigo600{0x39, 0x49, 0xAB};
inline constexpr QColor violet{0x63, 0x66, 0xF1};
inline constexpr QColor cyan600{0x00, 0xAC, 0xC1};
inline constexpr QColor teal500{0x00, 0x96, 0x88};
inline constexpr QColor teal600{0x00, 0x89, 0x7B};
inline constexpr QColor blue400{0x42, 0xA5, 0xF5};
inline constexpr QColor indigoPale{0xE0, 0xE7, 0xFF};

// Reds
inline constexpr QColor red50{0xFF, 0xEB, 0xEE};
inline constexpr QColor red400{0xEF, 0x53, 0x50};
inline constexpr QColor red500{0xF4, 0x43, 0x36};
inline constexpr QColor red600{0xE5, 0x39, 0x35};
inline constexpr QColor red700{0xD3, 0x2F, 0x2F};
inline constexpr QColor red800{0xC6, 0x28, 0x28};
inline constexpr QColor red900{0xB7, 0x1C, 0x1C};
inline constexpr QColor redA200{0xFF, 0x52, 0x52};
inline constexpr QColor rose{0xEF, 0x44, 0x44};
inline constexpr QColor roseDark{0xDC, 0x26, 0x26};
inline constexpr QColor redBlush{0xFD, 0xEC, 0xEC};
inline constexpr QColor roseLight{0xFE, 0xE2, 0xE2};
inline constexpr QColor redSoft{0xF5, 0xB5, 0xB7};
inline constexpr QColor redPale{0xE8, 0xA3, 0xA6};
inline constexpr QColor redBright{0xE0, 0x38, 0x3F};
inline constexpr QColor redDark{0xB7, 0x1E, 0x25};
inline constexpr QColor redDeep{0xA8, 0x1C, 0x22};

// Oranges and ambers
inline constexpr QColor orange50{0xFF, 0xF3, 0xE0};
inline constexpr QColor orange500{0xFF, 0x98, 0x00};
inline constexpr QColor orange600{0xFB, 0x8C, 0x00};
inline constexpr QColor orange700{0xF5, 0x7C, 0x00};
inline constexpr QColor orange800{0xEF, 0x6C, 0x00};
inline constexpr QColor orange900{0xE6, 0x51, 0x00};
inline constexpr QColor rust{0xBF, 0x5B, 0x00};
inline constexpr QColor orangeA200{0xFF, 0xAB, 0x40};
inline constexpr QColor deepOrange500{0xFF, 0x57, 0x22};
inline constexpr QColor amber50{0xFF, 0xF8, 0xE1};
inline constexpr QColor amber500{0xFF, 0xC1, 0x07};
inline constexpr QColor amber600{0xFF, 0xB3, 0x00};
inline constexpr QColor amber700{0xFF, 0xA0, 0x00};
inline constexpr QColor amber800{0xFF, 0x8F, 0x00};
inline constexpr QColor amber900{0xFF, 0x6F, 0x00};
inline constexpr QColor orange300{0xFF, 0xB7, 0x4D};
inline constexpr QColor orange400{0xFF, 0xA7, 0x26};
inline constexpr QColor amber400{0xFF, 0xCA, 0x28};
inline constexpr QColor ochre{0xB4, 0x53, 0x09};
inline constexpr QColor brown600{0x6D, 0x4C, 0x41};

// Purples
inline constexpr QColor purple500{0x9C, 0x27, 0xB0};
inline constexpr QColor purple600{0x8E, 0x24, 0xAA};
inline constexpr QColor purpleA200{0xE0, 0x40, 0xFB};
inline constexpr QColor purple700{0x7B, 0x1F, 0xA2};
inline constexpr QColor deepPurpleA100{0xB3, 0x88, 0xFF};

// --- end of the palette ------------------------------------------------------

// Brand and surface colours.
inline constexpr QColor pageBackground = grey100;
inline constexpr QColor textPrimary{0, 0, 0, 222};                   // black, 87 %
inline constexpr QColor textSecondary = grey600;
inline constexpr QColor textHint = grey500;
inline constexpr QColor unavailableDay = grey400;               // a day a month picker does not offer
inline constexpr QColor divider = grey300;
inline constexpr QColor success = green800;
inline constexpr QColor warning = amber600;
inline constexpr QColor shadow{0, 0, 0, 20};                         // black, 8 %

// Typography: the Outfit typeface throughout; the monospace face for ids.
QString uiFamily();

// The text styles: every text of the screens is set in one of these. Sizes
// are in pixels; "strong" is the semibold face unless said otherwise.
enum class TextStyle {
    caption,        // 11, regular: the smallest notes, a chip's small print
    captionStrong,  // 11, semibold: small badges and chips
    small,          // 12, regular: secondary lines, captions over values
    smallStrong,    // 12, semibold: chips, badges, small values
    detail,         // 13, regular: hints and descriptions
    detailStrong,   // 13, semibold: labels of details, counts, pills
    body,           // 14, regular: the body text (the application's font)
    bodyMedium,     // 14, medium: notices and empty-list lines
    bodyStrong,     // 14, semibold: values, names, field titles
    lead,           // 15, medium: a dialog's message, an empty state
    leadStrong,     // 15, semibold: a card's title, a group's heading
    subtitle,       // 16, medium: the larger body text of forms
    subtitleStrong, // 16, bold: a panel's or a card's heading
    heading,        // 18, bold: a section's heading in a screen or dialog
    title,          // 20, bold: a dialog's or a screen's title
    titleLarge,     // 22, bold: the title of a large dialog or screen
    display,        // 28, semibold: a clock's time, a large reading
    hero,           // 40, semibold: the largest figures
};

QFont font(TextStyle style);
int pixelSize(TextStyle style);
int weight(TextStyle style);
// The style closest to a size and weight, for a value computed at run time
// (a table's sizes); screens name their styles instead.
TextStyle closestTextStyle(int pixelSize, int weight = 400);

// A label of plain text in `style` and `color`, named `objectName` where one
// is given: the one way screens make their texts.
QLabel *textLabel(const QString &text, TextStyle style, const QColor &color, QWidget *parent = nullptr);
QLabel *textLabel(const QString &text, TextStyle style, const QColor &color, const QString &objectName,
                  QWidget *parent = nullptr);

// A font of any size and weight: the text styles are built on it, and
// drawings that scale their text to fit (tags, reports) use it.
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
inline constexpr QColor veil{0, 0, 0, 26};                        // black, 10 %
inline constexpr QColor inputBorder = grey400;
// --- end of resources block ------------------------------------------------

// --- Popups: overlays, error popup, snackbars, API error dialog -------------
inline constexpr QColor overlayVeil{0, 0, 0, 77};                 // black, 30 %, over the blurred backdrop
inline constexpr QColor cardFill{0xFF, 0xFF, 0xFF, 242};          // white, 95 %
inline constexpr QColor apiCardFill{0xFF, 0xFF, 0xFF, 247};       // white, 97 %
inline constexpr QColor errorCardBorder{0xD2, 0x23, 0x2A, 64};    // red, 25 %
inline constexpr QColor errorGlow{0xD2, 0x23, 0x2A, 89};          // red, 35 %
inline constexpr QColor apiHeaderTint{0xD2, 0x23, 0x2A, 15};      // red, 6 %
inline constexpr QColor apiHeaderLine{0xD2, 0x23, 0x2A, 90};      // red, 35 %
inline constexpr QColor traceBoxFill{0x19, 0x1D, 0x31, 13};       // navy, 5 %
inline constexpr QColor traceBoxBorder{0x19, 0x1D, 0x31, 31};     // navy, 12 %
inline constexpr QColor copiedGreen = emerald;
inline constexpr QColor snackbarSuccess{0x2E, 0x7D, 0x32, 204};   // green800, green, 80 %
inline constexpr QColor snackbarWarning{0xFF, 0xB3, 0x00, 204};   // amber600, amber, 80 %
inline constexpr QColor snackbarLoading{0, 0, 0, 128};            // black, 50 %
inline constexpr int backdropBlurRadius = 15;                    // Gaussian blur, both directions
// --- end of popups block ---------------------------------------------------

// --- Shared widgets: buttons, grid, fields, panels, fragments -------------
inline constexpr QColor accentRed = red;
inline constexpr QColor successGreen = emerald;                   // the success dialog
inline constexpr QColor buttonSuccess = green500;
inline constexpr QColor buttonFailure = redA200;
inline constexpr QColor blueGrey = blueGrey500;                   // grid headers
inline constexpr QColor gridAlternateRow = grey150;
inline constexpr QColor gridLightestRow = grey50;
inline constexpr QColor selectedRowFill{0x8B, 0xC3, 0x4A, 77};    // lightGreen500, light green, 30 %
inline constexpr QColor selectedRowBorder = green500;
inline constexpr QColor shimmerBase = grey300;
inline constexpr QColor shimmerHighlight = grey100;
inline constexpr QColor fieldOutline = grey300;
inline constexpr QColor fieldHover = blueGrey50;                  // light blue-grey
inline constexpr QColor pickerFill = grey200;
inline constexpr QColor closeGrey = grey500;
inline constexpr QColor textNearBlack = grey900;
inline constexpr QColor labelGrey{0, 0, 0, 115};                  // black, alpha 115
inline constexpr QColor textMedium{0, 0, 0, 138};                 // black, 54 %
inline constexpr QColor emptyStateBar = green500;
inline constexpr QColor softShadow{0, 0, 0, 31};                  // black, grey shadow of bars and fields
inline constexpr QColor lightPrimary = navyLight;                 // the selected tab's indicator
inline constexpr QColor pickerOutline = grey500;                  // grey, the picture-slot button's outline
inline constexpr QColor pickerContent = grey700;                  // its icon and label
// --- end of shared widgets block -------------------------------------------

// --- Update check: offer and download dialogs ------------------------------
inline constexpr QColor updateAccent = orange700;                 // orange: "Download Update"
inline constexpr QColor updateAccentPressed = orange900;
inline constexpr QColor updateGreen = green800;                   // latest version, completed download
inline constexpr QColor updateGreenPressed = green900;
inline constexpr QColor updateGreenTint{0x2E, 0x7D, 0x32, 26};    // green800, green, 10 %
inline constexpr QColor updateBlue = blue700;                     // download in progress
inline constexpr QColor updateBlueTint{0x19, 0x76, 0xD2, 26};     // blue700, blue, 10 %
inline constexpr QColor updateBoxFill = frost;
inline constexpr QColor updateNoticeFill = orange50;              // orange, light
inline constexpr QColor updateNoticeText = rust;
inline constexpr QColor updateTrack = mist;                       // progress bar track
// --- end of update check block ---------------------------------------------

// --- Crash reporting --------------------------------------------------------
inline constexpr QColor crashReportMask = navy;                   // navy, over text and pictures in report screenshots
// --- end of crash reporting block -------------------------------------------

// --- Shell: sidebar, section screens, update button, profile --------------
inline constexpr QColor sidebarSlate = slateGrey;                 // icons and divider
inline constexpr QColor sidebarTitle = slateGreyDark;             // titles, dark enough on the white panel
inline constexpr QColor sidebarPanel{0xFF, 0xFF, 0xFF, 204};      // white, 80 %
inline constexpr QColor sidebarShadow{0x9E, 0x9E, 0x9E, 26};      // grey500, grey, 10 %
inline constexpr QColor sidebarHighlight = red;
inline constexpr QColor updateOrange = orange500;                 // orange
inline constexpr QColor updateDeepOrange = deepOrange500;         // deep orange
inline constexpr QColor updateShadow{0xFF, 0x57, 0x22, 90};       // deepOrange500, deep orange, 35 %
inline constexpr QColor shellSnackbar = grey850;                  // plain snack bar
inline constexpr QColor profileCardBorder = cloud;
inline constexpr QColor profileBadgeFill{0x19, 0x1D, 0x31, 18};   // navy, 7 %
inline constexpr QColor profileRedTint{0xD2, 0x23, 0x2A, 26};     // red, 10 %
// --- end of shell block ----------------------------------------------------

// --- Temporary-storage transfers: pallet list, bookings, containers -------
inline constexpr QColor transferBlue = blue500;                   // "Select All", date strips
inline constexpr QColor transferBlueTint = blue50;                // light blue strip and badge
inline constexpr QColor transferOrange = orange500;               // "Deselect All", PARTIAL
inline constexpr QColor transferGreen = green500;                 // selected pallets, EMPTY
inline constexpr QColor transferGreenTint = green50;              // light green panel
inline constexpr QColor transferGreySurface = grey100;            // a pallet group's box
inline constexpr QColor transferChipFill = grey200;               // an unselected pallet
inline constexpr QColor transferChipBorder = grey400;
inline constexpr QColor transferChipText = grey700;               // dark grey
inline constexpr QColor transferCardTint = blueGrey50;            // blue-grey card
inline constexpr QColor transferStatusRed = red500;               // other container statuses
inline constexpr QColor transferSlotFill = grey300;               // an empty picture slot
// --- end of temporary-storage transfers block -------------------------------

// --- Task List: week strip, header and task cards -------------------------
inline constexpr QColor calendarInk = black;                      // black: day numbers and names
inline constexpr QColor calendarShadow{0x9E, 0x9E, 0x9E, 51};     // grey500, grey, 20 %
inline constexpr QColor cardIcon = blueGrey500;                   // blue-grey row icons
inline constexpr QColor markerPending = red;                      // red: an inspection is pending
inline constexpr QColor markerDone = green600;                    // green: nothing pending
inline constexpr QColor statusAvailable = green600;               // green
inline constexpr QColor statusInbound = red600;                   // red
inline constexpr QColor statusOutbound = amber600;                // amber
inline constexpr QColor statusCalled = blueA200;                  // blue accent
inline constexpr QColor statusOther = grey500;                    // grey
inline constexpr QColor bookingBlue = blue500;                    // the booking badge
inline constexpr QColor optionBadge = blue50;                     // light blue behind the options icon
inline constexpr QColor optionOutbound = orange600;               // orange
inline constexpr QColor optionStorage = green600;                 // green
// --- end of task list block -------------------------------------------------

// --- Inspections, pictures and crew selection -------------------------------
inline constexpr QColor chipSelectedFill{0xD2, 0x23, 0x2A, 26};   // red, 10 %: a chosen crew chip
inline constexpr QColor chipSelectedBorder{0xD2, 0x23, 0x2A, 115}; // red, 45 %
inline constexpr QColor chipFill = white;
inline constexpr QColor chipBorder = grey400;
inline constexpr QColor emptyPillFill = grey200;                  // the grey "No employee selected" pill
inline constexpr QColor pictureBoxFill = grey200;                 // the picture box of inspection dialogs
inline constexpr QColor pictureBoxBorder = grey400;
inline constexpr QColor pictureBoxIcon = grey500;
inline constexpr QColor resinWarningFill = red50;                 // light red box of the resin notice
inline constexpr QColor resinWarningText = red800;
inline constexpr QColor actionGreen = green800;                   // "ALREADY COMPLETED"
inline constexpr QColor actionGreenLight = green600;
inline constexpr QColor actionAmber = amber700;                   // "OPEN POWER APP"
inline constexpr QColor actionAmberLight = amber600;
inline constexpr QColor actionGrey = grey600;                     // "SKIP"
inline constexpr QColor actionGreyLight = grey500;
inline constexpr QColor actionRedDark = red900;                   // the red Save buttons' gradient end
// --- end of inspections block ------------------------------------------------

// --- Camera: live preview and camera selector ------------------------------
inline constexpr QColor cameraBackground = black;                 // the preview's surface
inline constexpr QColor cameraBarShade{0, 0, 0, 179};             // black, 70 %: the bars' gradient at the edge
inline constexpr QColor cameraControlFill{0xFF, 0xFF, 0xFF, 51};  // white, 20 %: switch button, chip, Cancel
inline constexpr QColor cameraControlPressed{0xFF, 0xFF, 0xFF, 89}; // white, 35 %
inline constexpr QColor cameraLabelFill{0, 0, 0, 138};            // black, 54 %: the camera label
inline constexpr QColor cameraCaptureRing = white;
inline constexpr QColor cameraCaptureCentre = red;                // the brand red
inline constexpr QColor cameraSheetFill = grey900;                // the selector sheet
inline constexpr QColor cameraSheetScrim{0, 0, 0, 115};           // black, 45 %, over the preview
inline constexpr QColor cameraSheetHandle{0xFF, 0xFF, 0xFF, 77};  // white, 30 %
inline constexpr QColor cameraSheetSubtext{0xFF, 0xFF, 0xFF, 153}; // white, 60 %
inline constexpr QColor cameraSelectedBlue = blue500;             // the camera in use
inline constexpr QColor cameraSelectedFill{0x21, 0x96, 0xF3, 51}; // blue500, blue, 20 %
// --- end of camera block ----------------------------------------------------

// --- Transaction dialogs: seal change, release offer, water washing --------
inline constexpr QColor waterDeep = lightBlue800;
inline constexpr QColor waterLight = lightBlue300;
inline constexpr QColor waterTitle = deepSea;
inline constexpr QColor waterShadow{0x02, 0x77, 0xBD, 51};        // lightBlue800, blue, 20 %
inline constexpr QColor releaseAccent = green800;                 // "Yes, Release" and the unlock mark
// --- end of transaction dialogs block ---------------------------------------

// --- Loading instructions: cards, chips, picker ----------------------------
inline constexpr QColor snackbarError{0xD2, 0x23, 0x2A, 204};     // red, 80 %: the red snackbar
inline constexpr QColor chipYes = green800;                       // "Into Storage: Yes"
inline constexpr QColor chipNo = grey600;                         // "Into Storage: No"
inline constexpr QColor selectedBadge = red;                      // "Selected"
inline constexpr QColor customLabelBadge = indigo500;             // "Custom Label"
inline constexpr QColor specialLoadBand = orange700;              // orange band
inline constexpr QColor actionsRequiredBand = red700;             // red band
inline constexpr QColor pickedCardBorder = red;                   // picker: the chosen card
inline constexpr QColor pickedCardTint{0xD2, 0x23, 0x2A, 20};     // red, 8 %
inline constexpr QColor cardBorder = grey300;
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
inline constexpr QColor scaleSurface = charcoal;                  // the dark dialog
inline constexpr QColor scaleTileFill = charcoalLight;
inline constexpr QColor scaleTileBorder{0xFF, 0xFF, 0xFF, 26};    // white, 10 %
inline constexpr QColor scaleText = blueGrey50;
inline constexpr QColor scaleTextDim{0xFF, 0xFF, 0xFF, 115};      // white, 45 %
inline constexpr QColor scaleOffline = red400;                    // "OFFLINE"
inline constexpr QColor scaleLive = green400;                     // "LIVE" badge
inline constexpr QColor scaleDotOffline = grey600;
inline constexpr QColor scaleBanner{0xB3, 0x88, 0xFF, 46};        // deepPurpleA100, purple, 18 %
inline constexpr QColor scaleUseWeight = green600;
inline constexpr QColor scaleGreenAccent = greenA200;             // tare options
inline constexpr QColor scaleBlueAccent = blueA200;
inline constexpr QColor scaleOrangeAccent = orangeA200;
inline constexpr QColor scalePurpleAccent = purpleA200;
inline constexpr QColor scaleWarningFill{0xEF, 0x53, 0x50, 38};   // red400, red, 15 %
// The colour words of the scale list.
inline constexpr QColor scaleRed = red500;
inline constexpr QColor scaleOrange = orange500;
inline constexpr QColor scaleGreen = green500;
inline constexpr QColor scalePurple = purple500;
inline constexpr QColor scaleBlue = blue500;
inline constexpr QColor scaleTeal = teal500;
inline constexpr QColor scaleIndigo = indigo500;
inline constexpr QColor scaleAmber = amber500;
inline constexpr QColor scaleBlueGrey = blueGrey500;
// The ticket: near-black on white.
inline constexpr QColor ticketInk = grey950;
inline constexpr QColor ticketRule = grey500;
// --- end of scale reader block ----------------------------------------------

// --- Yard map: placement states, actions and badges --------------------------
inline constexpr QColor yardLoaded = blue600;                     // a loaded container
inline constexpr QColor yardEmpty = blueGrey400;                  // any other state
inline constexpr QColor yardOutgated = deepOrange500;             // left on a truck
inline constexpr QColor yardInOperation = amber800;               // in operation; the "On machine" badge
inline constexpr QColor yardOnMachineText = amber900;
inline constexpr QColor yardExtraBays = orange800;                // the badge of a placement over further bays
inline constexpr QColor yardNeutral = grey500;                    // a tag without a colour of its own
// --- end of yard map block ----------------------------------------------------

// --- Rail spotting -------------------------------------------------------------
// The rail-spotting editors: railcar states, actions and drop targets.
inline constexpr QColor railNewGreen = green600;        // a newly placed railcar
inline constexpr QColor railNewTint = green50;
inline constexpr QColor railReleasedOrange = orange600; // a released railcar, "Release"
inline constexpr QColor railReleasedTint = orange50;
inline constexpr QColor railHoldTint = red50;           // a railcar on hold
inline constexpr QColor railOutgateTeal = teal600;      // "Outgate"
inline constexpr QColor railDropBlue = blue600;         // a hovered drop target, the drag tag
inline constexpr QColor railDropTint = blue50;
inline constexpr QColor railStatusPurple = purple700;   // a railcar's status
inline constexpr QColor railSlotFill = grey100;         // an empty slot
inline constexpr QColor railSlotBorder = grey300;
// --- end of rail spotting block -------------------------------------------------

// --- new placement block ------------------------------------------------------
inline constexpr QColor placeHere = amber900;          // "· already here", the own cell's outline
inline constexpr QColor placeOccupied = red500;        // "· occupied"
inline constexpr QColor placeStackGap = amber800;      // "· stack gap"
inline constexpr QColor placeStandingHere = amber600;  // the container's own cell
inline constexpr QColor placePick = green500;          // the picked cell, "Your pick"
inline constexpr QColor placePickTint = green50;
inline constexpr QColor placePickMark = green600;
inline constexpr QColor placeFreeFill = grey50;        // a free cell
inline constexpr QColor placeFreeLine = grey200;
inline constexpr QColor placeExtraLine = orange700;    // a cell filled through a further bay
inline constexpr QColor placeOtherBay = teal500;       // a bay of any type but OPERATION
inline constexpr QColor placeFound = green700;         // the card of a found container
inline constexpr QColor placeFoundTint = green50;
inline constexpr QColor placeAmber = amber900;         // already placed, move mode, missing values
inline constexpr QColor placeAmberTint = amber50;
inline constexpr QColor placeOversizedTint = orange50; // the oversized box while on
inline constexpr QColor placeOversized = orange700;
inline constexpr QColor placeBooking = teal600;        // the booking tag
inline constexpr QColor placeDamaged = red600;         // the "Damaged" tag
inline constexpr QColor placeInfoTint = blue50;        // the bay's information box
inline constexpr QColor placeInfo = blue700;
// --- end of new placement block -----------------------------------------------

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

// The railcar picker's tracing-status badges and the switch delivery's
// non-empty railcars.
inline constexpr QColor railPickerOnHandFill = green50;
inline constexpr QColor railPickerOnHandText = green800;
inline constexpr QColor railPickerCalledFill{0xFF, 0x52, 0x52, 51}; // redA200, 20 %
inline constexpr QColor railPickerCalledText = redDark;
inline constexpr QColor railPickerAvailableFill = blue50;
inline constexpr QColor railPickerAvailableText = blue800;
inline constexpr QColor railPickerOtherFill = grey200;
inline constexpr QColor railPickerOtherText = grey700;
inline constexpr QColor railNonEmptyOrange = orange700;
inline constexpr QColor railNonEmptyTint = orange50;

} // namespace yard::theme
