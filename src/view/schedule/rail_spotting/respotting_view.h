#pragma once

#include "widgets/rail_spotting/rail_editor_frame.h"
#include "widgets/rail_spotting/track_grid.h"

#include <QPointer>
#include <QWidget>

namespace yard {

class OverlayDialog;


// The respotting editor: the tracks of the yard it was opened at, their
// railcars moved by drag and drop, released, outgated or held from their
// cards, and saved with a placement date and time.
class RespottingView : public QWidget
{
    Q_OBJECT
public:
    explicit RespottingView(QWidget *parent = nullptr);

    // The track columns' width for `width` available, and the width `tracks`
    // columns of it need (the editors' frame's).
    static int columnWidthFor(int width) { return RailEditorFrame::columnWidthFor(width); }
    static int neededWidth(int tracks, int columnWidth) { return RailEditorFrame::neededWidth(tracks, columnWidth); }

    TrackGrid *grid() const { return m_frame->grid(); }
    // The Save button's tap: the confirm-save dialog with changes, else the
    // no-changes dialog.
    QPointer<OverlayDialog> _onSave();
    QPointer<OverlayDialog> _showNoChangesDialog();
    QPointer<OverlayDialog> _showConfirmSaveDialog(bool noChanges);
    // The back arrow: asks "Unsaved Changes" while there are edits.
    QPointer<OverlayDialog> _onBack() { return m_frame->onBack(); }

private:
    void drawSave();

    RailEditorFrame *m_frame = nullptr;
};

} // namespace yard
