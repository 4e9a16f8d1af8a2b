/*
 * Shows the rail editor with drag and drop and leads a save through one or two dialogs. The frame
 * calls back into this view: its save hook reaches _onSave, its redraw hook drawSave. With unsaved
 * changes the confirmation opens directly; without any, a question comes first, and its Continue
 * opens the same confirmation with the save marked as forced. Editing state, the chosen date and
 * the saving flag live in the rail controller, not in the view.
 */
#include "view/schedule/rail_spotting/respotting_view.h"

#include "widgets/rail_spotting/rail_editor_frame.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/dialog_parts.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/rail_spotting/rail_parts.h"
#include "widgets/rail_spotting/track_grid.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <memory>

namespace yard {

namespace {

RailSpottingController &rail()
{
    return RailSpottingController::to();
}

} // namespace

RespottingView::RespottingView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("respottingView"));
    RailEditorOptions options;
    options.title = QStringLiteral("Respotting");
    options.name = QStringLiteral("respotting");
    options.grid.showActions = true;
    options.grid.enableDragDrop = true;
    options.onSave = [this] { _onSave(); };
    options.redrawn = [this] { drawSave(); };
    m_frame = new RailEditorFrame(std::move(options), this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    launch(rail().startEditing(), QStringLiteral("load rail spotting"));
    // Comes after m_frame is assigned, because the redraw hook, drawSave, works through that
    // pointer.
    m_frame->redraw();
}

void RespottingView::drawSave()
{
    const bool saving = rail().isSaving;
    // Disabled for as long as a save runs; _onSave tests the same flag itself, so a call that does
    // not come from the button is turned away too.
    m_frame->saveButton()->setEnabled(!saving);
    m_frame->setSaveFace(saving ? theme::textHint : theme::accentRed, saving, QStringLiteral("save"),
                         saving ? QStringLiteral("Saving...") : QStringLiteral("Save"));
}

// Returns the dialog it opened, or a null pointer when a save is already running.
QPointer<OverlayDialog> RespottingView::_onSave()
{
    if (rail().isSaving)
        return {};
    return rail().hasUnsavedChanges() ? _showConfirmSaveDialog(false) : _showNoChangesDialog();
}

QPointer<OverlayDialog> RespottingView::_showNoChangesDialog()
{
    QVBoxLayout *column = nullptr;
    OverlayCard *card = dialog_parts::dialogCard(450, QStringLiteral("noChangesDialog"), &column);
    // The close action is needed by the buttons before the dialog exists. They share this holder,
    // which is filled once openDialog returns; a plain copy of the pointer taken now would stay
    // null.
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    const auto close = [handle] { OverlayManager::instance().closeDialog(*handle); };
    column->addWidget(dialog_parts::dialogHeader(QStringLiteral("info"), theme::updateOrange,
                                               QStringLiteral("No Respotting Update"),
                                               QStringLiteral("No railcars were moved"), close,
                                               QStringLiteral("noChanges")));
    column->addWidget(dialog_parts::divider());
    auto *question = theme::textLabel(QStringLiteral("There was no respotting update, do you want to save?"), theme::TextStyle::bodyMedium,
                                       theme::textNearBlack, QStringLiteral("noChangesQuestion"), card);
    question->setWordWrap(true);
    column->addWidget(question);
    auto *note = new TappableBox(card);
    note->setFill(theme::railDropTint);
    note->setRadius(8);
    auto *noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(10, 8, 10, 8);
    noteRow->addWidget(new GlyphLabel(QStringLiteral("description"), theme::railDropBlue, 18, note), 0, Qt::AlignTop);
    auto *noteText = theme::textLabel(
        QStringLiteral("Saving will regenerate the railcar spotting report with the current positions and releases."), theme::TextStyle::detail, theme::railDropBlue, QStringLiteral("noChangesNote"), note);
    noteText->setWordWrap(true);
    noteRow->addWidget(noteText, 1);
    column->addWidget(note);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(dialog_parts::outlinedButton(QStringLiteral("Cancel"), close, QStringLiteral("noChangesCancel"), card), 1);
    // The dialog may outlive the view, so Continue goes on to the confirmation only if the view is
    // still there.
    QPointer<RespottingView> self(this);
    row->addWidget(dialog_parts::solidButton(QString(), QStringLiteral("Continue"), theme::buttonSuccess, [close, self] {
        // The question is closed before the confirmation opens, so the two are not stacked.
        close();
        if (self)
            self->_showConfirmSaveDialog(true);
    }, QStringLiteral("noChangesContinue"), card), 1);
    column->addLayout(row);
    *handle = OverlayManager::instance().openDialog(card, true);
    return *handle;
}

// noChanges picks the summary text and is also passed to saveAndReload as its forced argument.
QPointer<OverlayDialog> RespottingView::_showConfirmSaveDialog(bool noChanges)
{
    rail_parts::ConfirmSaveTexts texts;
    texts.subtitle = QStringLiteral("Confirm respotting changes");
    texts.summaryIcon = QStringLiteral("swap_horiz");
    texts.summary = noChanges ? QStringLiteral("No railcars moved, the report will be regenerated")
                              : QStringLiteral("Track sequences will be updated");
    texts.summaryColor = theme::railDropBlue;
    texts.dateLabel = QStringLiteral("Date");
    // Captures only the flag and not the view, so a confirmed save does not depend on the view
    // still existing.
    return rail_parts::confirmSaveDialog(texts, [noChanges](QDateTime chosen) {
        // Stored in UTC before the save starts: 08:00 picked at five hours behind UTC becomes
        // 13:00.
        rail().selectedDate = chosen.toUTC();
        // The flag is a parameter and not a capture, because a coroutine copies its parameters
        // into its own frame, while the captures of this temporary lambda would be gone after the
        // first suspension. The wrapper returns no value, so any result of saveAndReload is
        // dropped.
        launch([](bool forced) -> QCoro::Task<void> {
            auto saving = rail().saveAndReload(forced);
            co_await std::move(saving);
        }(noChanges), QStringLiteral("save respotting"));
    });
}

} // namespace yard
