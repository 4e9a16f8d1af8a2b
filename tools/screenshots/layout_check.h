#pragma once

#include <QList>
#include <QRect>
#include <QString>

class QWidget;

namespace yard::screenshots {

// A control the operator cannot fully reach: part of it lies outside what
// its window shows and no scroll bar brings that part into view.
struct CutWidget
{
    QString name;   // class, objectName and text, to find it by
    QRect rect;     // where it is, in the window's coordinates
    QRect shown;    // the part of it that can be seen or scrolled to
    QString clippedBy; // the first parent that cuts it
};

// The controls (buttons, switches, check boxes, text fields, spin boxes,
// drop-downs) that are shown under `window` and cut: clipped by a parent or
// the window, other than by a scroll area or item view that can scroll to
// the clipped part. Hidden controls, and those of a few pixels (a hidden
// input that takes the scanner's keys), are not looked at. `tolerance` pixels of clipping on a side pass (anti-aliased
// borders of rounded frames).
QList<CutWidget> findCutWidgets(QWidget *window, int tolerance = 2);

// One line per cut control, for a report.
QString describe(const CutWidget &cut);

// A snackbar shown over what it must keep clear of: the Dashboard's info bar
// or the header of the open dialog.
struct CoveringBar
{
    QString text;  // the bar's title and message
    QRect bar;     // where it is, in the window's coordinates
    QRect covered; // what it covers there
};

// The snackbars shown under `window` that cover what they keep clear of.
QList<CoveringBar> findCoveringBars(QWidget *window);

// One line per covering bar, for a report.
QString describe(const CoveringBar &covering);

// A table cell that shows less than its whole value, with no tooltip to
// tell the rest, or (a kit table) the cut value that tells its row apart.
struct CutTableValue
{
    QString table; // the table's objectName
    int row = -1;
    int column = -1;
    QString text;  // the whole value
    bool identifying = false;
};

// The cut values of the tables shown under `window`: in a kit table, a cut
// cell of the column that identifies the rows, or any cut cell without its
// whole text on hover; in another table view, a cell whose text is wider
// than its column and that has no tooltip. Only the rows the table shows
// (up to `maxRows` of them) are looked at.
QList<CutTableValue> findCutTableValues(QWidget *window, int maxRows = 200);

// One line per cut value, for a report.
QString describe(const CutTableValue &cut);
// A snackbar in its place that is not wholly inside its window: part of the
// notice cannot be read.
struct BarOutsideWindow
{
    QString text; // the bar's title and message
    QRect bar;    // where it is, in the window's coordinates
    QRect window; // the window's own rect
};

// The snackbars shown under `window`, slid into their place, that reach
// past an edge of the window.
QList<BarOutsideWindow> findBarsOutsideWindow(QWidget *window);

// One line per bar outside the window, for a report.
QString describe(const BarOutsideWindow &outside);


// A control that shows a text, a hint or an icon and draws none of it:
// emptied of them, it leaves the window's pixels where it shows as they
// were (a box drawn blank, a button without its label).
struct BlankControl
{
    QString name; // class, objectName and text, to find it by
    QRect rect;   // where it is, in the window's coordinates
};

// The controls under `window` (buttons, text fields, drop-downs, labels,
// the hints of empty text boxes) that show a text, a hint or an icon and
// do not draw it: the window is drawn where each shows, then drawn again
// with that control's text, hint and icon emptied, and nothing changes (a
// widget of our own, which may paint from what it keeps, or a drop-down,
// which may paint from its items' roles, counts as drawn too when the
// window changes as it paints nothing at all).
// Only controls wholly shown are looked at, and only where no widget above
// them lies (an open dialog covers what is under it); what they show is put
// back at once, without a signal. The window is drawn whole each time, as
// its picture is taken.
QList<BlankControl> findBlankControls(QWidget *window);

// One line per blank control, for a report.
QString describe(const BlankControl &blank);

} // namespace yard::screenshots
