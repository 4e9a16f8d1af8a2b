#pragma once

#include "controller/sidebar/sidebar_controller.h"
#include "widgets/rail_spotting/track_grid.h"

#include <QColor>
#include <QDateTime>
#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace yard {

class CircularProgress;
class GlyphLabel;
class OverlayDialog;
class TappableBox;

// Drags a sideways-scrolling area by mouse or touch: a press anywhere in it
// (but on a railcar card that drags its railcar) and a mostly sideways move
// scroll it with the finger; the press then taps nothing. Presses in an
// area that does not scroll pass untouched.
class SidewaysDrag : public QObject
{
    Q_OBJECT
public:
    explicit SidewaysDrag(QScrollArea *area);
    ~SidewaysDrag() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The area, or none once it has begun to go: a filter of the whole
    // application still sees the events of its children as they are deleted.
    QScrollArea *area() const;

    QPointer<QWidget> m_area;
    QPointer<QWidget> m_pressed;
    QPoint m_start;
    int m_startValue = 0;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_forwarding = false;
};

// What one rail-spotting editor puts in the frame.
struct RailEditorOptions
{
    QString title;                 // the app bar's title
    QString name;                  // the prefix of its widgets' object names
    TrackGridOptions grid;         // how the grid shows (its width is the frame's)
    std::function<void()> onSave;  // a tap on the Save button
    std::function<void()> redrawn; // after each redraw, to set the Save button's face
};

// The frame the rail-spotting editors share: the app bar (the unsaved
// badge, the yard being edited, Reset and Save) over the tracks of that yard
// in a TrackGrid that fills the width or scrolls sideways, with the loading
// and failure faces; Back asks "Unsaved Changes" while there are edits, and
// a change of the current yard asks to leave. It redraws from the
// rail-spotting controller.
class RailEditorFrame : public QWidget
{
    Q_OBJECT
public:
    explicit RailEditorFrame(RailEditorOptions options, QWidget *parent = nullptr);

    // The track columns' width for `width` available: 200 from 600 to 1199,
    // else 240; and the width `tracks` columns of it need.
    static int columnWidthFor(int width);
    static int neededWidth(int tracks, int columnWidth);

    TrackGrid *grid() const { return m_grid; }
    // The sideways-scrolling area that holds the grid.
    QScrollArea *tracksArea() const { return m_scroll; }
    TappableBox *saveButton() const { return m_save; }
    // The Save button's face: its fill, a spinner or an icon, its text (with
    // figures of equal width when `tabular`) and its tooltip.
    void setSaveFace(const QColor &fill, bool spinner, const QString &icon, const QString &text, bool tabular = false,
                     const QString &tooltip = QString());
    // The back arrow: asks "Unsaved Changes" while there are edits. A
    // change of section from the sidebar asks the same, then goes on.
    QPointer<OverlayDialog> onBack();
    QPointer<OverlayDialog> askLeaving(std::function<void()> go);
    // Closes the editor's screen, only while it is the top of the stack.
    void leave();
    void redraw();

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeGrid();
    void yardChanged(const QString &yard);

    RailEditorOptions m_options;
    SidebarController::ScreenId m_screen = 0;
    QWidget *m_unsaved = nullptr;
    QLabel *m_unsavedText = nullptr;
    QLabel *m_yard = nullptr;
    TappableBox *m_reset = nullptr;
    TappableBox *m_save = nullptr;
    GlyphLabel *m_saveIcon = nullptr;
    CircularProgress *m_saveSpinner = nullptr;
    QLabel *m_saveText = nullptr;
    QWidget *m_area = nullptr;
    QStackedLayout *m_pages = nullptr;
    QWidget *m_loading = nullptr;
    QLabel *m_failure = nullptr;
    QScrollArea *m_scroll = nullptr;
    QPointer<TrackGrid> m_grid;
    bool m_gridFills = true;
    int m_gridColumn = 0;
    QPointer<OverlayDialog> m_yardDialog;
    QPropertyNotifier m_savingWatch;
};

namespace rail_parts {

// The texts of an editor's confirm-save dialog.
struct ConfirmSaveTexts
{
    QString subtitle;
    QString summaryIcon;
    QString summary;
    QColor summaryColor;
    QString dateLabel;
};

// The confirm-save dialog of the rail-spotting editors: the "Save Changes"
// header, the changes summary, the date and time field (now to start with)
// and Cancel / Save; Save closes the dialog and hands `save` the chosen
// time.
QPointer<OverlayDialog> confirmSaveDialog(const ConfirmSaveTexts &texts, std::function<void(QDateTime chosen)> save);
// A small dialog of a title, a text and two buttons, the second in red.
QPointer<OverlayDialog> askDialog(const QString &name, const QString &title, const QString &text, const QString &stay,
                                  const QString &leave, std::function<void()> onLeave);

} // namespace rail_parts
} // namespace yard
