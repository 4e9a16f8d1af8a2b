#pragma once

#include "controller/sidebar/sidebar_controller.h"
#include "widgets/rail_spotting/track_grid.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

class QLabel;
class QScrollArea;
class QStackedLayout;

namespace yard {

class OverlayDialog;
class TappableBox;


// The respotting editor: the tracks of the yard it was opened at, their
// railcars moved by drag and drop, released, outgated or held from their
// cards, and saved with a placement date and time.
class RespottingView : public QWidget
{
    Q_OBJECT
public:
    explicit RespottingView(QWidget *parent = nullptr);

    // The track columns' width for `width` available: 200 from 600 to 1199,
    // else 240; and the width `tracks` columns of it need.
    static int columnWidthFor(int width);
    static int neededWidth(int tracks, int columnWidth);

    TrackGrid *grid() const { return m_grid; }
    // The Save button's tap: the confirm-save dialog with changes, else the
    // no-changes dialog.
    QPointer<OverlayDialog> _onSave();
    QPointer<OverlayDialog> _showNoChangesDialog();
    QPointer<OverlayDialog> _showConfirmSaveDialog(bool noChanges);
    // The back arrow: asks "Unsaved Changes" while there are edits. A
    // change of section from the sidebar asks the same.
    QPointer<OverlayDialog> _onBack();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void redraw();
    void placeGrid();
    void leave();
    QPointer<OverlayDialog> askLeaving(std::function<void()> leave);
    void yardChanged(const QString &yard);

    SidebarController::ScreenId m_screen = 0;
    QWidget *m_unsaved = nullptr;
    QLabel *m_unsavedText = nullptr;
    QLabel *m_yard = nullptr;
    TappableBox *m_reset = nullptr;
    TappableBox *m_save = nullptr;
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

} // namespace yard
