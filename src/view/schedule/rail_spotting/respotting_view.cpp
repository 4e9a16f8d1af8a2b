#include "view/schedule/rail_spotting/respotting_view.h"

#include "controller/current_yard.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/glyph_label.h"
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

// A small dialog of a title, a text and two buttons.
QPointer<OverlayDialog> askDialog(const QString &name, const QString &title, const QString &text, const QString &stay,
                                  const QString &leave, std::function<void()> onLeave)
{
    QVBoxLayout *column = nullptr;
    OverlayCard *card = rail_parts::dialogCard(420, name, &column);
    column->addWidget(theme::textLabel(title, theme::TextStyle::heading, theme::textNearBlack, name + QStringLiteral("Title"), card));
    auto *body = theme::textLabel(text, theme::TextStyle::body, theme::textNearBlack, name + QStringLiteral("Text"), card);
    body->setWordWrap(true);
    column->addWidget(body);
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(rail_parts::outlinedButton(stay, [handle] { OverlayManager::instance().closeDialog(*handle); },
                                              name + QStringLiteral("Stay"), card), 1);
    row->addWidget(rail_parts::solidButton(QString(), leave, theme::accentRed, [handle, onLeave] {
        OverlayManager::instance().closeDialog(*handle);
        onLeave();
    }, name + QStringLiteral("Leave"), card), 1);
    column->addLayout(row);
    *handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    return *handle;
}

} // namespace

int RespottingView::columnWidthFor(int width)
{
    return width >= 600 && width < 1200 ? 200 : 240;
}

int RespottingView::neededWidth(int tracks, int columnWidth)
{
    return tracks * columnWidth + (tracks + 1) * 12 + 24;
}

RespottingView::RespottingView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("respottingView"));
    m_screen = SidebarController::to().topScreenId();
    SidebarController::to().guardLeaving(m_screen, [self = QPointer<RespottingView>(this)](std::function<void()> go) {
        if (self)
            self->askLeaving(std::move(go));
        else
            go();
    });

    // The app bar's actions: the unsaved badge, the yard, Reset and Save.
    m_unsaved = new QWidget;
    m_unsaved->setObjectName(QStringLiteral("respottingUnsaved"));
    auto *unsavedRow = new QHBoxLayout(m_unsaved);
    unsavedRow->setContentsMargins(0, 0, 0, 0);
    unsavedRow->setSpacing(4);
    unsavedRow->addWidget(new GlyphLabel(QStringLiteral("warning"), theme::updateOrange, 18, m_unsaved));
    m_unsavedText = theme::textLabel(QString(), theme::TextStyle::bodyStrong, theme::updateOrange, QStringLiteral("respottingUnsavedText"),
                                      m_unsaved);
    unsavedRow->addWidget(m_unsavedText);
    auto *spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *yardBox = new QWidget;
    auto *yardRow = new QHBoxLayout(yardBox);
    yardRow->setContentsMargins(0, 0, 0, 0);
    yardRow->setSpacing(4);
    yardRow->addWidget(new GlyphLabel(QStringLiteral("location_on"), theme::accentRed, 20, yardBox));
    m_yard = theme::textLabel(QString(), theme::TextStyle::leadStrong, theme::textNearBlack, QStringLiteral("respottingYard"), yardBox);
    yardRow->addWidget(m_yard);
    auto *gap12 = new QWidget;
    gap12->setFixedWidth(12);
    m_reset = new TappableBox;
    m_reset->setObjectName(QStringLiteral("respottingReset"));
    m_reset->setFill(theme::pickerFill);
    m_reset->setRadius(8);
    m_reset->setFixedHeight(40);
    auto *resetRow = new QHBoxLayout(m_reset);
    resetRow->setContentsMargins(12, 0, 12, 0);
    resetRow->setSpacing(4);
    resetRow->addWidget(new GlyphLabel(QStringLiteral("undo"), theme::textNearBlack, 18, m_reset));
    resetRow->addWidget(theme::textLabel(QStringLiteral("Reset"), theme::TextStyle::bodyStrong, theme::textNearBlack, QString(), m_reset));
    m_reset->setOnTap([] { rail().resetToOriginal(); });
    auto *gap8 = new QWidget;
    gap8->setFixedWidth(8);
    m_save = new TappableBox;
    m_save->setObjectName(QStringLiteral("respottingSave"));
    m_save->setRadius(8);
    m_save->setFixedHeight(40);
    auto *saveRow = new QHBoxLayout(m_save);
    saveRow->setContentsMargins(14, 0, 14, 0);
    saveRow->setSpacing(6);
    auto *saveIcon = new GlyphLabel(QStringLiteral("save"), theme::white, 18, m_save);
    saveIcon->setObjectName(QStringLiteral("respottingSaveIcon"));
    saveRow->addWidget(saveIcon);
    auto *saveSpinner = new CircularProgress(m_save, 16);
    saveSpinner->setObjectName(QStringLiteral("respottingSaveSpinner"));
    saveRow->addWidget(saveSpinner);
    m_saveText = theme::textLabel(QStringLiteral("Save"), theme::TextStyle::bodyStrong, theme::white, QStringLiteral("respottingSaveText"),
                                   m_save);
    saveRow->addWidget(m_saveText);
    m_save->setOnTap([this] { _onSave(); });

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new CustomizedAppBar(QStringLiteral("Respotting"),
                                           {m_unsaved, spacer, yardBox, gap12, m_reset, gap8, m_save}, true,
                                           [this] { _onBack(); }));

    m_area = new QWidget(content);
    m_pages = new QStackedLayout(m_area);
    m_loading = new QWidget(m_area);
    auto *loadingColumn = new QVBoxLayout(m_loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new CircularProgress(m_loading, 36), 0, Qt::AlignHCenter);
    auto *loadingText = theme::textLabel(QStringLiteral("Loading data..."), theme::TextStyle::lead, theme::textSecondary,
                                          QStringLiteral("respottingLoading"), m_loading);
    loadingColumn->addWidget(loadingText, 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    m_pages->addWidget(m_loading);
    m_failure = theme::textLabel(QString(), theme::TextStyle::lead, theme::textSecondary, QStringLiteral("respottingFailure"), m_area);
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_pages->addWidget(m_failure);
    m_scroll = new QScrollArea(m_area);
    m_scroll->setObjectName(QStringLiteral("respottingTracks"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pages->addWidget(m_scroll);
    column->addWidget(m_area, 1);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new RightSideContainer(content, this));

    RailSpottingController &c = rail();
    connect(&c, &RailSpottingController::trackSlotsChanged, this, &RespottingView::redraw);
    connect(&c.spottingLoad, &LoadState::busyChanged, this, &RespottingView::redraw);
    connect(&c.spottingLoad, &LoadState::failed, this, &RespottingView::redraw);
    m_savingWatch = c.isSaving.addNotifier([this] { redraw(); });
    CurrentYard::follow(this, [this](const QString &yard) { yardChanged(yard); });
    launch(c.startEditing(), QStringLiteral("load rail spotting"));
    redraw();
}

void RespottingView::redraw()
{
    RailSpottingController &c = rail();
    const bool changed = c.hasUnsavedChanges();
    m_unsaved->setVisible(changed);
    m_unsavedText->setText(QString::number(c.pendingChangesCount()) + QStringLiteral(" unsaved"));
    m_yard->setText(c.editingYard());
    m_reset->setVisible(changed);
    const bool saving = c.isSaving;
    m_save->setFill(saving ? theme::textHint : theme::accentRed);
    m_save->setEnabled(!saving);
    m_save->findChild<QWidget *>(QStringLiteral("respottingSaveIcon"))->setVisible(!saving);
    m_save->findChild<QWidget *>(QStringLiteral("respottingSaveSpinner"))->setVisible(saving);
    m_saveText->setText(saving ? QStringLiteral("Saving...") : QStringLiteral("Save"));

    if (c.isLoading()) {
        m_pages->setCurrentWidget(m_loading);
        return;
    }
    // A yard without tracks, or a first load that failed, says why.
    if (!RailSpottingController::hasTracks(c.editingYard())
        || (c.trackSlots().isEmpty() && c.loadedTrackSlots().isEmpty() && !c.spottingLoad.failure().isEmpty())) {
        m_failure->setText(c.spottingLoad.failure());
        m_pages->setCurrentWidget(m_failure);
        return;
    }
    m_pages->setCurrentWidget(m_scroll);
    placeGrid();
}

void RespottingView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_pages->currentWidget() == m_scroll)
        placeGrid();
}

void RespottingView::placeGrid()
{
    const int width = m_area->width();
    const int columnWidth = columnWidthFor(width);
    const int tracks = int(rail().currentYardConfig().tracks.size());
    const bool fills = width >= neededWidth(tracks, columnWidth);
    if (m_grid && fills == m_gridFills && (fills || columnWidth == m_gridColumn))
        return;
    TrackGridOptions options;
    options.fillWidth = fills;
    options.columnWidth = columnWidth;
    options.showActions = true;
    options.enableDragDrop = true;
    auto *grid = new TrackGrid(std::move(options));
    m_scroll->setHorizontalScrollBarPolicy(fills ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    m_scroll->setWidget(grid);
    m_grid = grid;
    m_gridFills = fills;
    m_gridColumn = columnWidth;
}

QPointer<OverlayDialog> RespottingView::_onSave()
{
    if (rail().isSaving)
        return {};
    return rail().hasUnsavedChanges() ? _showConfirmSaveDialog(false) : _showNoChangesDialog();
}

QPointer<OverlayDialog> RespottingView::_showNoChangesDialog()
{
    QVBoxLayout *column = nullptr;
    OverlayCard *card = rail_parts::dialogCard(450, QStringLiteral("noChangesDialog"), &column);
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    const auto close = [handle] { OverlayManager::instance().closeDialog(*handle); };
    column->addWidget(rail_parts::dialogHeader(QStringLiteral("info"), theme::updateOrange,
                                               QStringLiteral("No Respotting Update"),
                                               QStringLiteral("No railcars were moved"), close,
                                               QStringLiteral("noChanges")));
    column->addWidget(rail_parts::divider());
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
    row->addWidget(rail_parts::outlinedButton(QStringLiteral("Cancel"), close, QStringLiteral("noChangesCancel"), card), 1);
    QPointer<RespottingView> self(this);
    row->addWidget(rail_parts::solidButton(QString(), QStringLiteral("Continue"), theme::buttonSuccess, [close, self] {
        close();
        if (self)
            self->_showConfirmSaveDialog(true);
    }, QStringLiteral("noChangesContinue"), card), 1);
    column->addLayout(row);
    *handle = OverlayManager::instance().openDialog(card, true);
    return *handle;
}

QPointer<OverlayDialog> RespottingView::_showConfirmSaveDialog(bool noChanges)
{
    QVBoxLayout *column = nullptr;
    OverlayCard *card = rail_parts::dialogCard(450, QStringLiteral("confirmSaveDialog"), &column);
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    const auto close = [handle] { OverlayManager::instance().closeDialog(*handle); };
    column->addWidget(rail_parts::dialogHeader(QStringLiteral("train"), theme::buttonSuccess,
                                               QStringLiteral("Save Changes"),
                                               QStringLiteral("Confirm respotting changes"), close,
                                               QStringLiteral("confirmSave")));
    column->addWidget(rail_parts::divider());
    auto *summary = new TappableBox(card);
    summary->setFill(theme::railDropTint);
    summary->setRadius(8);
    auto *summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(12, 8, 12, 8);
    auto *heading = new QHBoxLayout;
    heading->addWidget(new GlyphLabel(QStringLiteral("info"), theme::railDropBlue, 18, summary));
    heading->addWidget(theme::textLabel(QStringLiteral("Changes Summary"), theme::TextStyle::bodyStrong, theme::railDropBlue, QString(),
                                         summary), 1);
    summaryColumn->addLayout(heading);
    auto *line = new QHBoxLayout;
    line->addWidget(new GlyphLabel(QStringLiteral("swap_horiz"), theme::railDropBlue, 18, summary));
    auto *lineText = theme::textLabel(noChanges ? QStringLiteral("No railcars moved, the report will be regenerated")
                                                 : QStringLiteral("Track sequences will be updated"), theme::TextStyle::detail, theme::railDropBlue, QStringLiteral("confirmSaveSummary"), summary);
    lineText->setWordWrap(true);
    line->addWidget(lineText, 1);
    summaryColumn->addLayout(line);
    column->addWidget(summary);
    column->addWidget(theme::textLabel(QStringLiteral("Date"), theme::TextStyle::detailStrong, theme::textNearBlack, QString(), card));
    auto *field = new rail_parts::DateTimeField(Clock::now(), card);
    column->addWidget(field);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(rail_parts::outlinedButton(QStringLiteral("Cancel"), close, QStringLiteral("confirmSaveCancel"), card), 1);
    QPointer<rail_parts::DateTimeField> chosen(field);
    row->addWidget(rail_parts::solidButton(QString(), QStringLiteral("Save"), theme::buttonSuccess, [close, chosen, noChanges] {
        rail().selectedDate = (chosen ? chosen->value() : Clock::now()).toUTC();
        close();
        launch([](bool forced) -> QCoro::Task<void> {
            auto saving = rail().saveAndReload(forced);
            co_await std::move(saving);
        }(noChanges), QStringLiteral("save respotting"));
    }, QStringLiteral("confirmSaveSave"), card), 1);
    column->addLayout(row);
    *handle = OverlayManager::instance().openDialog(card, true);
    return *handle;
}

QPointer<OverlayDialog> RespottingView::_onBack()
{
    QPointer<RespottingView> self(this);
    return askLeaving([self] {
        if (self)
            self->leave();
    });
}

QPointer<OverlayDialog> RespottingView::askLeaving(std::function<void()> go)
{
    if (!rail().hasUnsavedChanges()) {
        go();
        return {};
    }
    return askDialog(QStringLiteral("unsavedChanges"), QStringLiteral("Unsaved Changes"),
                     QStringLiteral("You have unsaved changes. Are you sure you want to leave?"), QStringLiteral("Stay"),
                     QStringLiteral("Leave"), std::move(go));
}

void RespottingView::leave()
{
    // Only this screen: never another one pushed meanwhile.
    SidebarController::to().popScreen(m_screen);
}

void RespottingView::yardChanged(const QString &yard)
{
    if (yard == rail().editingYard() || m_yardDialog)
        return;
    const int pending = rail().pendingChangesCount();
    QString text = QStringLiteral("The current yard is now %1; these are the tracks of %2.").arg(yard, rail().editingYard());
    if (rail().hasUnsavedChanges())
        text += QStringLiteral(" Leaving drops %1 unsaved change(s).").arg(pending);
    QPointer<RespottingView> self(this);
    m_yardDialog = askDialog(QStringLiteral("yardChanged"), QStringLiteral("Yard Changed"), text, QStringLiteral("Stay"),
                             QStringLiteral("Leave"), [self] {
                                 if (self)
                                     self->leave();
                             });
}

} // namespace yard
