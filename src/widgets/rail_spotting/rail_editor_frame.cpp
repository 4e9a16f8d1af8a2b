/*
 * Puts an editor's tracks inside an app bar and decides which of three pages shows: loading,
 * failure or the grid. Signals from the rail-spotting controller, and its saving flag, lead to
 * redraw(), which refreshes the bar, picks the page and lets placeGrid() build a grid only when
 * the room calls for a different one. The controller holds the edits, so the frame reads them
 * afresh on each redraw. Ways out through the back arrow or the sidebar pass through askLeaving().
 * SidewaysDrag scrolls the tracks by filtering the application's mouse events, and the dialogs
 * hand the user's choice back through callbacks.
 */
#include "widgets/rail_spotting/rail_editor_frame.h"

#include "controller/current_yard.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "utils/clock.h"
#include "utils/turn_queue.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/lists/horizontal_swipe.h"
#include "widgets/overlays/dialog_keys.h"
#include "widgets/overlays/dialog_parts.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/rail_spotting/rail_parts.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cstdlib>
#include <memory>

namespace yard {

namespace {

RailSpottingController &railOfFrame()
{
    return RailSpottingController::to();
}

} // namespace

// --- Dragging the tracks sideways ---------------------------------------------------

SidewaysDrag::SidewaysDrag(QScrollArea *area)
    : QObject(area)
    , m_area(area)
{
    // The columns, headers and slots inside take the presses themselves, so
    // the drag is watched on the way to them.
    qApp->installEventFilter(this);
}

SidewaysDrag::~SidewaysDrag()
{
    qApp->removeEventFilter(this);
}

QScrollArea *SidewaysDrag::area() const
{
    // The cast asks what the object is now: once the QScrollArea part has been destroyed it gives
    // null, though the QWidget part may still be deleting its children.
    return qobject_cast<QScrollArea *>(m_area.data());
}

// One left-button gesture runs through three states: a press sets m_tracking, a move far enough
// sideways sets m_dragging, and the release clears both. Events are swallowed only while dragging,
// so until then the widgets inside get their presses, moves and taps as usual.
bool SidewaysDrag::eventFilter(QObject *watched, QEvent *event)
{
    // While m_forwarding is set the filter ignores everything. The flag is handed to
    // releaseElsewhere() below, so that the release sent from there is not taken for part of a
    // gesture.
    QScrollArea *const scroll = m_forwarding ? nullptr : area();
    if (!scroll)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The casts of `watched` to QWidget further down rely on inShownArea() having accepted it;
        // the filter is on the whole application and also sees objects that are not widgets.
        if (mouse->button() != Qt::LeftButton || !gesture::inShownArea(scroll, watched))
            break;
        // A press is seen once for each widget it travels up through: the
        // first is the widget under the finger.
        const QPoint at = mouse->globalPosition().toPoint();
        // The same press arriving at a parent has the same position. Starting over here would
        // replace m_pressed with that parent, and the closing release would go to the wrong
        // widget.
        if (m_tracking && at == m_start)
            break;
        // A new press forgets a gesture whose release never came, before any of the checks below
        // can end the case early.
        m_tracking = false;
        m_dragging = false;
        // A maximum of 0 means the content fits and there is nothing to scroll.
        if (scroll->horizontalScrollBar()->maximum() <= 0)
            break;
        // A railcar card that can be dragged moves the railcar, not the tracks.
        for (QWidget *w = static_cast<QWidget *>(watched); w && w != scroll; w = w->parentWidget()) {
            if (auto *slots = qobject_cast<TrackSlotList *>(w)) {
                // The card test wants a position within the list's viewport, hence the mapping
                // from global coordinates. Returning before m_tracking is set leaves the whole
                // gesture to the list.
                if (slots->dragsCardAt(slots->viewport()->mapFromGlobal(at)))
                    return false;
                // Ends only the walk up the parents: a press on a part of the list without a
                // draggable card still goes on to start tracking.
                break;
            }
        }
        m_tracking = true;
        m_start = at;
        m_startValue = scroll->horizontalScrollBar()->value();
        // Held by a QPointer, as the widget may be deleted, for instance by a rebuilt grid, before
        // the button is released.
        m_pressed = static_cast<QWidget *>(watched);
        break;
    }
    case QEvent::MouseMove: {
        if (!m_tracking)
            break;
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A move without the left button means its release was never seen here; going on would
        // scroll the tracks with no button held.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            m_tracking = false;
            m_dragging = false;
            break;
        }
        const QPoint moved = mouse->globalPosition().toPoint() - m_start;
        if (!m_dragging) {
            // The move must reach the drag distance and be more sideways than upright. With a
            // distance of 10, (12, 5) starts a drag, while (8, 0) is too short and (12, 12) not
            // sideways enough. Once started, the drag is not tested again, so the finger may then
            // wander up or down.
            if (std::abs(moved.x()) < QApplication::startDragDistance() || std::abs(moved.x()) <= std::abs(moved.y()))
                break;
            m_dragging = true;
        }
        // Counted from the value at the press, not from the last move, so nothing adds up over
        // many moves: pressed at value 300 and moved by -50, the bar goes to 350. The scroll bar
        // itself keeps the value within its range.
        scroll->horizontalScrollBar()->setValue(m_startValue - moved.x());
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (!m_tracking || mouse->button() != Qt::LeftButton)
            break;
        // The state is kept in a local and cleared before the release is sent on, so the gesture
        // is already over when other widgets react to it.
        const bool dragged = m_dragging;
        m_tracking = false;
        m_dragging = false;
        // A press that never became a drag is an ordinary tap, and its release goes through
        // untouched.
        if (!dragged)
            break;
        // The release goes on far outside, so the widget that took the press
        // ends it there and taps nothing.
        gesture::releaseElsewhere(m_pressed, *mouse, m_forwarding);
        // The real release is swallowed; otherwise the pressed widget would get a second one, at
        // the true position, and could take it as a tap.
        return true;
    }
    default:
        break;
    }
    return false;
}

namespace rail_parts {

// `onLeave` runs only from the leave button. Staying just closes the dialog, and the caller is not
// told.
QPointer<OverlayDialog> askDialog(const QString &name, const QString &title, const QString &text, const QString &stay,
                                  const QString &leave, std::function<void()> onLeave)
{
    QVBoxLayout *column = nullptr;
    OverlayCard *card = dialog_parts::dialogCard(420, name, &column);
    column->addWidget(theme::textLabel(title, theme::TextStyle::heading, theme::textNearBlack, name + QStringLiteral("Title"), card));
    auto *body = theme::textLabel(text, theme::TextStyle::body, theme::textNearBlack, name + QStringLiteral("Text"), card);
    body->setWordWrap(true);
    column->addWidget(body);
    // The buttons are made before the dialog exists, so their callbacks share this pointer, which
    // is filled once openDialog() returns. Capturing a plain copy here would leave them with null.
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(dialog_parts::outlinedButton(stay, [handle] { OverlayManager::instance().closeDialog(*handle); },
                                  name + QStringLiteral("Stay"), card), 1);
    TappableBox *leaveButton = dialog_parts::solidButton(QString(), leave, theme::accentRed, [handle, onLeave] {
        // Closed first, because `onLeave` may take down the screen that asked.
        OverlayManager::instance().closeDialog(*handle);
        onLeave();
    }, name + QStringLiteral("Leave"), card);
    // Leaving drops the edits: Enter does not choose it, Escape stays.
    clearDialogKey(leaveButton);
    row->addWidget(leaveButton, 1);
    column->addLayout(row);
    *handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    return *handle;
}

// `texts` is read only while the dialog is built and no callback keeps it, so it need not outlive
// the call; `save` is copied into the Save button.
QPointer<OverlayDialog> confirmSaveDialog(const ConfirmSaveTexts &texts, std::function<void(QDateTime chosen)> save)
{
    QVBoxLayout *column = nullptr;
    OverlayCard *card = dialog_parts::dialogCard(450, QStringLiteral("confirmSaveDialog"), &column);
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    // Shared by the header, Cancel and Save. It goes through the handle, which is still null here
    // and is set when the dialog opens at the end.
    const auto close = [handle] { OverlayManager::instance().closeDialog(*handle); };
    column->addWidget(dialog_parts::dialogHeader(QStringLiteral("train"), theme::buttonSuccess, QStringLiteral("Save Changes"),
                                   texts.subtitle, close, QStringLiteral("confirmSave")));
    column->addWidget(dialog_parts::divider());
    auto *summary = new TappableBox(card);
    summary->setFill(theme::railDropTint);
    summary->setRadius(8);
    auto *summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(12, 8, 12, 8);
    auto *heading = new QHBoxLayout;
    heading->addWidget(new GlyphLabel(QStringLiteral("info"), theme::railDropBlue, 18, summary));
    heading->addWidget(theme::textLabel(QStringLiteral("Changes Summary"), theme::TextStyle::bodyStrong, theme::railDropBlue,
                                        QString(), summary), 1);
    summaryColumn->addLayout(heading);
    auto *line = new QHBoxLayout;
    line->addWidget(new GlyphLabel(texts.summaryIcon, texts.summaryColor, 18, summary));
    auto *lineText = theme::textLabel(texts.summary, theme::TextStyle::detail, texts.summaryColor,
                                      QStringLiteral("confirmSaveSummary"), summary);
    lineText->setWordWrap(true);
    line->addWidget(lineText, 1);
    summaryColumn->addLayout(line);
    column->addWidget(summary);
    column->addWidget(theme::textLabel(texts.dateLabel, theme::TextStyle::detailStrong, theme::textNearBlack,
                                       QStringLiteral("confirmSaveDateLabel"), card));
    auto *field = new DateTimeField(Clock::now(), card);
    field->setObjectName(QStringLiteral("confirmSaveDate"));
    column->addWidget(field);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(dialog_parts::outlinedButton(QStringLiteral("Cancel"), close, QStringLiteral("confirmSaveCancel"), card), 1);
    QPointer<DateTimeField> chosen(field);
    row->addWidget(dialog_parts::solidButton(QString(), QStringLiteral("Save"), theme::buttonSuccess, [close, chosen, save] {
        // The time is read before close(), since the field belongs to the card that closing takes
        // away. Should the field be gone already, the present time is used.
        const QDateTime at = chosen ? chosen->value() : Clock::now();
        close();
        save(at);
    }, QStringLiteral("confirmSaveSave"), card), 1);
    column->addLayout(row);
    *handle = OverlayManager::instance().openDialog(card, true);
    return *handle;
}

} // namespace rail_parts

int RailEditorFrame::columnWidthFor(int width)
{
    return width >= 600 && width < 1200 ? 200 : 240;
}

// Counts 12 pixels beside each column, with one more 12 to end the row, and 24 on top. Four tracks
// of 200 need 800 + 60 + 24 = 884.
int RailEditorFrame::neededWidth(int tracks, int columnWidth)
{
    return tracks * columnWidth + (tracks + 1) * 12 + 24;
}

RailEditorFrame::RailEditorFrame(RailEditorOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    // Taken from m_options, as the `options` parameter has been moved from by now.
    const QString &name = m_options.name;
    // The id on top at construction is taken as this editor's own and later used to guard and to
    // pop it, so the frame must be built while its screen is the top one.
    m_screen = SidebarController::to().topScreenId();
    // A change of section from the sidebar asks as the back arrow does.
    SidebarController::to().guardLeaving(m_screen, [self = QPointer<RailEditorFrame>(this)](std::function<void()> go) {
        // The guard may be called after the frame is gone; `go` then runs at once, so that the
        // change of section is not held up.
        if (self)
            self->askLeaving(std::move(go));
        else
            go();
    });

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();

    // The app bar's actions: the unsaved badge, the yard, Reset and Save.
    m_unsaved = new QWidget(content);
    m_unsaved->setObjectName(name + QStringLiteral("Unsaved"));
    auto *unsavedRow = new QHBoxLayout(m_unsaved);
    unsavedRow->setContentsMargins(0, 0, 0, 0);
    unsavedRow->setSpacing(4);
    unsavedRow->addWidget(new GlyphLabel(QStringLiteral("warning"), theme::updateOrange, 18, m_unsaved));
    m_unsavedText = theme::textLabel(QString(), theme::TextStyle::bodyStrong, theme::updateOrange,
                                     name + QStringLiteral("UnsavedText"), m_unsaved);
    unsavedRow->addWidget(m_unsavedText);
    auto *spacer = new QWidget(content);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *yardBox = new QWidget(content);
    auto *yardRow = new QHBoxLayout(yardBox);
    yardRow->setContentsMargins(0, 0, 0, 0);
    yardRow->setSpacing(4);
    yardRow->addWidget(new GlyphLabel(QStringLiteral("location_on"), theme::accentRed, 20, yardBox));
    m_yard = theme::textLabel(QString(), theme::TextStyle::leadStrong, theme::textNearBlack, name + QStringLiteral("Yard"), yardBox);
    yardRow->addWidget(m_yard);
    auto *gap12 = new QWidget(content);
    gap12->setFixedWidth(12);
    m_reset = new TappableBox(content);
    m_reset->setObjectName(name + QStringLiteral("Reset"));
    m_reset->setFill(theme::pickerFill);
    m_reset->setRadius(8);
    m_reset->setFixedHeight(40);
    auto *resetRow = new QHBoxLayout(m_reset);
    resetRow->setContentsMargins(12, 0, 12, 0);
    resetRow->setSpacing(4);
    resetRow->addWidget(new GlyphLabel(QStringLiteral("undo"), theme::textNearBlack, 18, m_reset));
    resetRow->addWidget(theme::textLabel(QStringLiteral("Reset"), theme::TextStyle::bodyStrong, theme::textNearBlack, QString(), m_reset));
    // Only the controller is told; the bar and the grid follow from its signals, not from this
    // tap.
    m_reset->setOnTap([] { railOfFrame().resetToOriginal(); });
    auto *gap8 = new QWidget(content);
    gap8->setFixedWidth(8);
    m_save = new TappableBox(content);
    m_save->setObjectName(name + QStringLiteral("Save"));
    m_save->setRadius(8);
    m_save->setFixedHeight(40);
    auto *saveRow = new QHBoxLayout(m_save);
    saveRow->setContentsMargins(14, 0, 14, 0);
    saveRow->setSpacing(6);
    m_saveIcon = new GlyphLabel(QStringLiteral("save"), theme::white, 18, m_save);
    m_saveIcon->setObjectName(name + QStringLiteral("SaveIcon"));
    saveRow->addWidget(m_saveIcon);
    m_saveSpinner = new CircularProgress(m_save, 16);
    m_saveSpinner->setObjectName(name + QStringLiteral("SaveSpinner"));
    saveRow->addWidget(m_saveSpinner);
    m_saveText = theme::textLabel(QStringLiteral("Save"), theme::TextStyle::bodyStrong, theme::white, name + QStringLiteral("SaveText"),
                                  m_save);
    saveRow->addWidget(m_saveText);
    m_save->setOnTap([this] {
        // An editor may leave onSave empty, and calling an empty std::function throws.
        if (m_options.onSave)
            m_options.onSave();
    });

    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new CustomizedAppBar(m_options.title, {m_unsaved, spacer, yardBox, gap12, m_reset, gap8, m_save}, true,
                                           [this] { onBack(); }, content));

    m_area = new QWidget(content);
    m_pages = new QStackedLayout(m_area);
    m_loading = new QWidget(m_area);
    auto *loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new CircularProgress(m_loading, 36), 0, Qt::AlignHCenter);
    auto *loadingText = theme::textLabel(QStringLiteral("Loading data..."), theme::TextStyle::lead, theme::textSecondary,
                                         name + QStringLiteral("Loading"), m_loading);
    loadingColumn->addWidget(loadingText, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    // The first page added to a QStackedLayout becomes the current one, so the loading face shows
    // until redraw() picks another.
    m_pages->addWidget(m_loading);
    m_failure = theme::textLabel(QString(), theme::TextStyle::lead, theme::textSecondary, name + QStringLiteral("Failure"), m_area);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_pages->addWidget(m_failure);
    m_scroll = new QScrollArea(m_area);
    m_scroll->setObjectName(name + QStringLiteral("Tracks"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area stretch the grid to the viewport, which a grid that fills the width
    // depends on.
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Too narrow for the tracks, they are dragged sideways by mouse or touch.
    new SidewaysDrag(m_scroll);
    m_pages->addWidget(m_scroll);
    // The columns follow the room the tracks get: the grid is placed once
    // the tracks' area shows at its size, and again when that size changes
    // what the columns are. A grid placed before would be built at a width
    // the screen never has, then built again.
    m_area->installEventFilter(this);
    column->addWidget(m_area, 1);

    RailSpottingController &c = railOfFrame();
    connect(&c, &RailSpottingController::trackSlotsChanged, this, &RailEditorFrame::redraw);
    connect(&c.spottingLoad, &LoadState::busyChanged, this, &RailEditorFrame::redraw);
    connect(&c.spottingLoad, &LoadState::failed, this, &RailEditorFrame::redraw);
    // isSaving is a property watched through a notifier, not a signal. The subscription lasts only
    // as long as the returned object, so it is kept in a member and ends with the frame.
    m_savingWatch = c.isSaving.addNotifier([this] { redraw(); });
    CurrentYard::follow(this, [this](const QString &yard) { yardChanged(yard); });
}

void RailEditorFrame::setSaveFace(const QColor &fill, bool spinner, const QString &icon, const QString &text, bool tabular,
                                  const QString &tooltip)
{
    m_save->setFill(fill);
    m_saveSpinner->setVisible(spinner);
    // The icon and the spinner take turns in the same place: exactly one of them is set visible.
    m_saveIcon->setVisible(!spinner);
    m_saveIcon->setGlyph(icon);
    m_saveText->setText(text);
    // The font is set on each call, so a face without `tabular` undoes the equal-width font of an
    // earlier one.
    QFont face = theme::font(theme::TextStyle::bodyStrong);
    if (tabular) {
        // Figures of equal width, so the countdown does not shift each second.
        face = theme::monoFont(theme::pixelSize(theme::TextStyle::bodyStrong));
        face.setWeight(QFont::Weight(theme::weight(theme::TextStyle::bodyStrong)));
    }
    m_saveText->setFont(face);
    m_save->setToolTip(tooltip);
}

// The bar is brought up to date before a page is chosen, because the loading and failure cases
// return early.
void RailEditorFrame::redraw()
{
    RailSpottingController &c = railOfFrame();
    const bool changed = c.hasUnsavedChanges();
    m_unsaved->setVisible(changed);
    m_unsavedText->setText(QString::number(c.pendingChangesCount()) + QStringLiteral(" unsaved"));
    m_yard->setText(c.editingYard());
    m_reset->setVisible(changed);
    // Called ahead of the early returns, so the Save button's face is also refreshed while loading
    // or after a failure.
    if (m_options.redrawn)
        m_options.redrawn();

    if (c.isLoading()) {
        m_pages->setCurrentWidget(m_loading);
        return;
    }
    // A yard without tracks, or a first load that failed, says why.
    if (!RailSpottingController::hasTracks(c.editingYard())
        || (c.trackSlots().isEmpty() && c.loadedTrackSlots().isEmpty() && !c.spottingLoad.failure().isEmpty())) {
        // The failure text can be empty only when the yard has no tracks, as the other way into
        // this branch requires a failure.
        m_failure->setText(c.spottingLoad.failure().isEmpty()
                               ? QStringLiteral("%1 has no rail tracks to edit").arg(c.editingYard())
                               : c.spottingLoad.failure());
        m_pages->setCurrentWidget(m_failure);
        return;
    }
    // Also reached when a load failed but there are still slots from before: the tracks stay on
    // screen and the failure text is not shown.
    m_pages->setCurrentWidget(m_scroll);
    placeGrid();
}

void RailEditorFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Calling this on each resize is cheap: placeGrid() returns early while the grid it has still
    // suits the width.
    if (m_pages->currentWidget() == m_scroll)
        placeGrid();
}

bool RailEditorFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_area && m_pages->currentWidget() == m_scroll) {
        // The grid of a screen just shown is built the turn after it, not in
        // the turn that builds and shows the screen.
        if (event->type() == QEvent::Show) {
            // The page is checked again inside, since a redraw between the two turns may have
            // switched to loading or failure.
            nextTurn(this, [this] {
                if (m_pages->currentWidget() == m_scroll)
                    placeGrid();
            });
        } else if (event->type() == QEvent::Resize) {
            placeGrid();
        }
    }
    // The event is only observed; m_area still handles it itself.
    return QWidget::eventFilter(watched, event);
}

void RailEditorFrame::placeGrid()
{
    // Before the area is shown its width is not the one the tracks will get. The Show event caught
    // in eventFilter() brings the call back.
    if (!m_area->isVisible())
        return;
    const int width = m_area->width();
    const int columnWidth = columnWidthFor(width);
    const int tracks = int(railOfFrame().currentYardConfig().tracks.size());
    const bool fills = width >= neededWidth(tracks, columnWidth);
    // A filling grid is kept whatever the column width, while a scrolling one is rebuilt when that
    // width changes. With five tracks, 1199 gives columns of 200 and needs 1096, so the grid
    // fills; 1200 gives columns of 240 and needs 1296, so a scrolling grid replaces it.
    if (m_grid && fills == m_gridFills && (fills || columnWidth == m_gridColumn))
        return;
    // A copy, so that each rebuild starts from the editor's own options and changes only the
    // widths.
    TrackGridOptions options = m_options.grid;
    options.fillWidth = fills;
    options.columnWidth = columnWidth;
    auto *grid = new TrackGrid(std::move(options));
    m_scroll->setHorizontalScrollBarPolicy(fills ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // setWidget() takes ownership of the new grid and deletes the old one, so pointers got earlier
    // from grid() must not be kept across a rebuild.
    m_scroll->setWidget(grid);
    m_grid = grid;
    m_gridFills = fills;
    m_gridColumn = columnWidth;
}

// Returns null when there was nothing to ask and the screen was left at once.
QPointer<OverlayDialog> RailEditorFrame::onBack()
{
    QPointer<RailEditorFrame> self(this);
    return askLeaving([self] {
        if (self)
            self->leave();
    });
}

QPointer<OverlayDialog> RailEditorFrame::askLeaving(std::function<void()> go)
{
    if (!railOfFrame().hasUnsavedChanges()) {
        // Nothing of the frame is used after this call, as `go` may close its screen.
        go();
        return {};
    }
    return rail_parts::askDialog(QStringLiteral("unsavedChanges"), QStringLiteral("Unsaved Changes"),
                                 QStringLiteral("You have unsaved changes. Are you sure you want to leave?"),
                                 QStringLiteral("Stay"), QStringLiteral("Leave"), std::move(go));
}

void RailEditorFrame::leave()
{
    // Only this screen: never another one pushed meanwhile.
    SidebarController::to().popScreen(m_screen);
}

void RailEditorFrame::yardChanged(const QString &yard)
{
    RailSpottingController &c = railOfFrame();
    // Nothing to ask when the current yard is the one being edited, nor while an earlier question
    // is still open. m_yardDialog turns null when that dialog is deleted, so a later change can
    // ask again.
    if (yard == c.editingYard() || m_yardDialog)
        return;
    const int pending = c.pendingChangesCount();
    // The two names are filled in by one arg() call, so a percent sign in the first cannot be
    // taken for the place of the second.
    QString text = QStringLiteral("The current yard is now %1; these are the tracks of %2.").arg(yard, c.editingYard());
    if (c.hasUnsavedChanges())
        text += QStringLiteral(" Leaving drops %1 unsaved change(s).").arg(pending);
    QPointer<RailEditorFrame> self(this);
    // Leave goes straight to leave() and not through askLeaving(): the text has already named the
    // unsaved changes, and a second question would repeat it. Stay changes nothing, and the editor
    // keeps the yard it was opened on.
    m_yardDialog = rail_parts::askDialog(QStringLiteral("yardChanged"), QStringLiteral("Yard Changed"), text,
                                         QStringLiteral("Stay"), QStringLiteral("Leave"), [self] {
                                             if (self)
                                                 self->leave();
                                         });
}

} // namespace yard
