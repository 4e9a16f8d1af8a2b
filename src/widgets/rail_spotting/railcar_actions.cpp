/*
 * Builds the dialogs that release, outgate or hold railcars and passes the confirmed choice to the
 * rail-spotting controller's actions. Release and outgate share their code: an ActionKind holds
 * the words and the controller's member functions, confirmOne() or confirmAll() turns it into a
 * Confirmation, and openConfirmation() lays that out. Their progress hooks share one slot,
 * progressDialog(), which openProgress() fills and progressTaken() or progressNotTaken() empties.
 * A hold goes its own way: HoldDialog keeps the chosen reasons, opens its own progress dialog and
 * leaves the closing to holdClosing().
 */
#include "widgets/rail_spotting/railcar_actions.h"

#include "controller/schedule/rail_spotting_controller.h"
#include "controller/yard/yard_controller.h"
#include "utils/clock.h"
#include "utils/launch.h"
#include "utils/timings.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/dialog_parts.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/rail_spotting/rail_parts.h"
#include "widgets/theme.h"
#include "widgets/yard/hold_reason_chips.h"
#include "widgets/yard/release_empty_confirm_dialog.h"

#include <QHBoxLayout>
#include <QScopeGuard>
#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace yard::railcar_actions {

namespace {

using rail_spotting::Datum;

RailSpottingController &rail()
{
    return RailSpottingController::to();
}

// Puts a label that has line breaks on one line for a dialog's subtitle: "North\n4" becomes "North
// 4". The text is taken by value, so the caller's string stays as it was.
QString oneLine(QString text)
{
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The progress dialog of the action that runs (one at a time).
QPointer<OverlayDialog> &progressDialog()
{
    // One slot for the whole program, returned by reference so that callers can fill and empty it.
    // The QPointer turns null by itself when the dialog is deleted.
    static QPointer<OverlayDialog> dialog;
    return dialog;
}

// The progress dialog: busy with a spinner, then a check mark and "Close".
void openProgress(const RailcarActionUi::Progress &progress)
{
    QVBoxLayout *column = nullptr;
    OverlayCard *card = dialog_parts::dialogCard(380, QStringLiteral("railProgressDialog"), &column);
    const QColor colour = progress.outgate ? theme::railDropBlue : theme::railReleasedOrange;
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    titleRow->addWidget(new GlyphLabel(progress.outgate ? QStringLiteral("exit_to_app") : QStringLiteral("lock_open"),
                                       colour, 24, card));
    titleRow->addWidget(theme::textLabel(progress.title, theme::TextStyle::heading, theme::textNearBlack,
                                          QStringLiteral("railProgressTitle"), card), 1);
    column->addLayout(titleRow);
    // This row has to stay the second item of the card's layout, and the spinner and the text have
    // to keep their object names: markProgressDone() finds them by index 1 and by name.
    auto *busyRow = new QHBoxLayout;
    auto *spinner = new CircularProgress(card, 28);
    spinner->setObjectName(QStringLiteral("railProgressSpinner"));
    busyRow->addWidget(spinner);
    busyRow->addWidget(theme::textLabel(progress.busyText, theme::TextStyle::lead, theme::textNearBlack,
                                         QStringLiteral("railProgressText"), card), 1);
    column->addLayout(busyRow);
    // A click beside the dialog does not close it while the action runs. The "Close" button comes
    // only with markProgressDone().
    progressDialog() = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/false);
}

// Turns the busy dialog that openProgress() built into a finished one, in place: the spinner is
// hidden, the text replaced, a check mark put in front of it and a "Close" button added at the
// bottom.
void markProgressDone(const QPointer<OverlayDialog> &dialog, const QString &text)
{
    // The dialog can be gone by the time the action ends; then there is nothing to change.
    if (!dialog || !dialog->card())
        return;
    QWidget *card = dialog->card();
    if (auto *spinner = card->findChild<QWidget *>(QStringLiteral("railProgressSpinner")))
        spinner->hide();
    if (auto *label = card->findChild<QLabel *>(QStringLiteral("railProgressText"))) {
        label->setText(text);
        // Index 0 is the title row and index 1 the busy row. If the layout's order changes, the
        // cast gives null for an item that is not a row, and the check mark is left out.
        if (auto *row = qobject_cast<QHBoxLayout *>(card->layout()->itemAt(1)->layout()))
            row->insertWidget(0, new GlyphLabel(QStringLiteral("check_circle"), theme::buttonSuccess, 28, card));
    }
    // The button and the timed close in progressTaken() may both ask for the same dialog to close.
    // Each holds a QPointer, which reads null once the dialog is deleted, so neither keeps a
    // dangling pointer.
    auto *close = dialog_parts::outlinedButton(QStringLiteral("Close"), [dialog] {
        OverlayManager::instance().closeDialog(dialog);
    }, QStringLiteral("railProgressClose"), card);
    qobject_cast<QVBoxLayout *>(card->layout())->addWidget(close);
}

// The action was taken: the check mark for a moment, then the dialog goes.
QCoro::Task<void> progressTaken(QString text)
{
    // The dialog leaves the shared slot before the pause. An action that starts during the pause
    // can then put its own dialog there, and this coroutine still closes the one it took.
    const QPointer<OverlayDialog> dialog = std::exchange(progressDialog(), nullptr);
    markProgressDone(dialog, text);
    co_await Clock::pause(Timings::current().railActionDonePauseMs);
    OverlayManager::instance().closeDialog(dialog);
}

// It was not: the dialog goes, and the next notice waits for it.
QCoro::Task<void> progressNotTaken()
{
    // Empties the slot and closes the dialog first, then pauses. A caller that awaits this goes on
    // only after the pause, which keeps its notice from overlapping the closing dialog.
    OverlayManager::instance().closeDialog(std::exchange(progressDialog(), nullptr));
    co_await Clock::pause(Timings::current().railActionRefusalPauseMs);
}

// Builds and opens the notice and returns its handle at once; how long it stays is up to
// releaseCompleted().
QPointer<OverlayDialog> openReleaseCompleted()
{
    QVBoxLayout *column = nullptr;
    OverlayCard *card = dialog_parts::dialogCard(340, QStringLiteral("releaseCompletedDialog"), &column);
    auto *glyph = new GlyphLabel(QStringLiteral("check_circle"), theme::buttonSuccess, 48, card);
    glyph->setAlignment(Qt::AlignCenter);
    column->addWidget(glyph);
    auto *text = theme::textLabel(QStringLiteral("Release completed!"), theme::TextStyle::subtitleStrong, theme::textNearBlack,
                                   QStringLiteral("releaseCompletedText"), card);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    // The "Close" handler is made before the dialog exists, so it captures a shared slot that is
    // filled once openDialog() returns. Capturing the QPointer itself would copy a null one.
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    column->addWidget(dialog_parts::outlinedButton(QStringLiteral("Close"), [handle] {
        OverlayManager::instance().closeDialog(*handle);
    }, QStringLiteral("releaseCompletedClose"), card));
    *handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/false);
    return *handle;
}

// "Release completed!" a moment after the confirmation went, for a moment.
QCoro::Task<void> releaseCompleted()
{
    co_await Clock::pause(Timings::current().railActionRefusalPauseMs);
    // The handle is kept across the pause as a QPointer, since the user can press "Close" before
    // the time is up.
    const QPointer<OverlayDialog> dialog = openReleaseCompleted();
    co_await Clock::pause(Timings::current().railActionCompletedShowMs);
    OverlayManager::instance().closeDialog(dialog);
}

// Runs a hold and closes its "Placing on hold..." once the server answered.
QCoro::Task<void> holdClosing(QPointer<OverlayDialog> progress, QCoro::Task<void> hold)
{
    // The guard runs when the coroutine's scope ends, so the dialog closes after a normal answer
    // and also when the awaited hold throws. Without it an exception would leave "Placing on
    // hold..." on screen, where a click beside it does not close it.
    auto guard = qScopeGuard([progress] { OverlayManager::instance().closeDialog(progress); });
    co_await std::move(hold);
}

// A line that says the unsaved moves go when the tracks reload: every
// action's dialog carries it.
void addUnsavedNote(QVBoxLayout *column, QWidget *card)
{
    // Looked at once, while the dialog is being built; the note does not come or go while the
    // dialog is open.
    if (!rail().hasUnsavedChanges())
        return;
    auto *note = theme::textLabel(QStringLiteral("Unsaved moves on the tracks will be lost: the tracks reload after this."), theme::TextStyle::detail, theme::updateNoticeText, QStringLiteral("railUnsavedNote"), card);
    note->setWordWrap(true);
    column->addWidget(note);
}

// What openConfirmation() needs to lay out one dialog. The name is also the prefix of the object
// names inside it: "releaseAll" gives "releaseAllCancel", "releaseAllConfirm" and
// "releaseAllChip", so a change of name changes those too.
struct Confirmation
{
    QString name;
    int width = 400;
    bool outgate = false;
    QString title;
    QString subtitle;
    QString dateLabel;
    QString confirmText;
    // Track dialogs: the numbers taken, and the texts around them.
    bool forTrack = false;
    // Read only when forTrack is set, like the three texts below. An empty list then turns the
    // dialog into a plain notice.
    QStringList taken;
    QString takenLine;
    QString takenHeading;
    QString noneText;
    // Called with the chosen date and time after the dialog has been told to close.
    std::function<void(QDateTime)> confirm;
};

// Lays out the header, the track part if there is one, the date field and the buttons, then opens
// the card. The header's close button, "Cancel" and "Confirm" share one close handler.
QPointer<OverlayDialog> openConfirmation(Confirmation c)
{
    QVBoxLayout *column = nullptr;
    OverlayCard *card = dialog_parts::dialogCard(c.width, c.name, &column);
    // A shared slot, as in openReleaseCompleted(): the handlers are made now, and the dialog they
    // close is known only at the end.
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    const auto close = [handle] { OverlayManager::instance().closeDialog(*handle); };
    // The same colours and icons as in openProgress(), so that an action looks alike before and
    // while it runs. Change both together.
    const QColor colour = c.outgate ? theme::railDropBlue : theme::railReleasedOrange;
    column->addWidget(dialog_parts::dialogHeader(c.outgate ? QStringLiteral("exit_to_app") : QStringLiteral("lock_open"),
                                               colour, c.title, c.subtitle, close, c.name));
    column->addWidget(dialog_parts::divider());
    // A track with no railcar to take still gets its dialog, but only with noneText and "Cancel":
    // the date field, the unsaved note and "Confirm" are left out, so the action cannot be
    // started.
    const bool none = c.forTrack && c.taken.isEmpty();
    if (c.forTrack) {
        if (none) {
            auto *info = theme::textLabel(c.noneText, theme::TextStyle::bodyMedium, theme::textSecondary, c.name + QStringLiteral("None"), card);
            info->setWordWrap(true);
            column->addWidget(info);
        } else {
            auto *line = new TappableBox(card);
            QColor tint = colour;
            tint.setAlphaF(0.12f);
            line->setFill(tint);
            line->setRadius(8);
            auto *lineRow = new QHBoxLayout(line);
            lineRow->setContentsMargins(10, 6, 10, 6);
            lineRow->addWidget(new GlyphLabel(QStringLiteral("train"), colour, 18, line));
            // The count and the text are joined as they are, so takenLine has to begin with a
            // space: 3 and " railcar(s) will be released" give "3 railcar(s) will be released".
            lineRow->addWidget(theme::textLabel(QString::number(c.taken.size()) + c.takenLine, theme::TextStyle::bodyStrong, colour,
                                                 c.name + QStringLiteral("Count"), line), 1);
            column->addWidget(line);
            column->addWidget(theme::textLabel(c.takenHeading, theme::TextStyle::detailStrong, theme::textNearBlack, QString(), card));
            auto *chips = new QWidget;
            auto *flow = new FlowLayout(chips, 6, 6);
            for (const QString &number : std::as_const(c.taken)) {
                auto *chip = new TappableBox(chips);
                chip->setObjectName(c.name + QStringLiteral("Chip"));
                chip->setOutline(theme::inputBorder, 1);
                chip->setRadius(6);
                auto *chipRow = new QHBoxLayout(chip);
                chipRow->setContentsMargins(6, 2, 6, 2);
                chipRow->addWidget(theme::textLabel(number, theme::TextStyle::small, theme::textNearBlack, QString(), chip));
                flow->addWidget(chip);
            }
            auto *area = new FitScrollArea(chips, card);
            // The height is capped so that a long track scrolls its chips instead of pushing the
            // date field and the buttons down.
            area->setMaximumHeight(120);
            column->addWidget(area);
        }
    }
    rail_parts::DateTimeField *field = nullptr;
    if (!none) {
        column->addWidget(theme::textLabel(c.dateLabel, theme::TextStyle::detailStrong, theme::textNearBlack, QString(), card));
        // Starts at the moment the dialog is built. If the user changes nothing, that time is
        // sent, not the time of the press on "Confirm".
        field = new rail_parts::DateTimeField(Clock::now(), card);
        column->addWidget(field);
        addUnsavedNote(column, card);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(dialog_parts::outlinedButton(QStringLiteral("Cancel"), close, c.name + QStringLiteral("Cancel"), card), 1);
    if (!none) {
        // The Confirmation is a parameter and is gone when the button is pressed, so the handler
        // keeps its own copy of the callback and a guarded pointer to the field.
        QPointer<rail_parts::DateTimeField> chosen(field);
        auto confirm = c.confirm;
        buttons->addWidget(dialog_parts::solidButton(QString(), c.confirmText, colour, [close, chosen, confirm] {
            // The order matters: the date is read while the field still exists, since closing may
            // delete it. The action starts last, so its progress dialog comes after the
            // confirmation was told to close.
            const QDateTime at = chosen ? chosen->value() : Clock::now();
            close();
            confirm(at);
        }, c.name + QStringLiteral("Confirm"), card), 1);
    }
    column->addLayout(buttons);
    *handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    return *handle;
}

// A railcar without a number adds an empty text instead of being skipped, so the size of the list
// still equals the number of railcars and the count shown is right.
QStringList numbersOf(const std::vector<Datum> &railcars)
{
    QStringList out;
    for (const Datum &railcar : railcars)
        out << railcar.equipmentNumber.value_or(QString());
    return out;
}

} // namespace

// Fills a local set of hooks and moves it in as a whole, so a repeated call puts the same
// functions in place again. The hooks for taken, not taken and release completed are coroutines,
// which lets the controller wait for their pauses to end.
void installRailcarActionUi()
{
    RailcarActionUi ui;
    ui.started = &openProgress;
    ui.taken = &progressTaken;
    ui.notTaken = &progressNotTaken;
    ui.confirmRelease = [](QList<ReleaseConfirmItem> items, std::function<QCoro::Task<bool>(bool)> send,
                           std::function<QCoro::Task<void>()> done) {
        showReleaseEmptyConfirmDialog(std::move(items), std::move(send), std::move(done));
    };
    ui.releaseCompleted = &releaseCompleted;
    rail().railcarActions().ui = std::move(ui);
}

namespace {

// A release or an outgate: the words of its confirmations and the calls they
// make.
struct ActionKind
{
    bool outgate = false;
    QString verb;        // "release": the dialogs' names, what the launch is called
    QString title;       // "Release"
    QString taken;       // "released", of the railcars a track's confirmation takes
    QString noneOnTrack; // a track's confirmation that takes none
    // Pointers to member functions, so that one confirmation code serves both kinds. They have no
    // default and have to be set in each table, as calling a null one is undefined behaviour. The
    // first two run on "Confirm", takenOnTrack while the dialog is built.
    QCoro::Task<void> (RailcarActions::*one)(Datum, QDateTime);
    QCoro::Task<void> (RailcarActions::*all)(QString, QDateTime);
    std::vector<Datum> (RailcarActions::*takenOnTrack)(const QString &) const;
};

const ActionKind &releaseAction()
{
    // The flag outgate is left at its default, false. The designated initialisers have to follow
    // the order in which ActionKind declares its fields, or the code does not compile.
    static const ActionKind action{
        .verb = QStringLiteral("release"),
        .title = QStringLiteral("Release"),
        .taken = QStringLiteral("released"),
        .noneOnTrack = QStringLiteral("No equipment available to release on this track."),
        .one = &RailcarActions::releaseEquipment,
        .all = &RailcarActions::releaseAllOnTrack,
        .takenOnTrack = &RailcarActions::releasableOnTrack};
    return action;
}

const ActionKind &outgateAction()
{
    // The same fields as in releaseAction(), with outgate set, which selects the blue colour and
    // the exit icon.
    static const ActionKind action{
        .outgate = true,
        .verb = QStringLiteral("outgate"),
        .title = QStringLiteral("Outgate"),
        .taken = QStringLiteral("outgated"),
        .noneOnTrack = QStringLiteral("No released equipment available to outgate on this track."),
        .one = &RailcarActions::outgateEquipment,
        .all = &RailcarActions::outgateAllOnTrack,
        .takenOnTrack = &RailcarActions::outgateableOnTrack};
    return action;
}

// The confirmation of the action on one railcar.
QPointer<OverlayDialog> confirmOne(const ActionKind &action, const Datum &railcar)
{
    Confirmation c;
    c.name = action.verb + QStringLiteral("One");
    c.outgate = action.outgate;
    c.title = action.title + QStringLiteral(" Equipment");
    c.subtitle = railcar.equipmentNumber.value_or(QString());
    c.dateLabel = action.title + QStringLiteral(" Date & Time");
    c.confirmText = QStringLiteral("Confirm ") + action.title;
    // The railcar is copied, since the caller's reference may be gone when the user confirms. The
    // member pointer is applied only then: for a release this calls releaseEquipment(railcar, at)
    // and launches it as "release railcar".
    c.confirm = [railcar, one = action.one, what = action.verb + QStringLiteral(" railcar")](QDateTime at) {
        launch((rail().railcarActions().*one)(railcar, at), what);
    };
    return openConfirmation(std::move(c));
}

// The confirmation of the action on every railcar of a track it takes.
QPointer<OverlayDialog> confirmAll(const ActionKind &action, const sites::TrackConfig &track)
{
    Confirmation c;
    c.name = action.verb + QStringLiteral("All");
    c.width = 450;
    c.outgate = action.outgate;
    c.title = action.title + QStringLiteral(" All");
    c.subtitle = oneLine(track.displayLabel);
    c.dateLabel = action.title + QStringLiteral(" Date & Time");
    // The button repeats the title, for example "Release All", where the dialog for one railcar
    // says "Confirm Release".
    c.confirmText = c.title;
    c.forTrack = true;
    // Taken while the dialog is built and used for display only. The confirm callback passes on
    // the track's code and the time, not these numbers.
    c.taken = numbersOf((rail().railcarActions().*action.takenOnTrack)(track.trackCode));
    c.takenLine = QStringLiteral(" railcar(s) will be ") + action.taken;
    c.takenHeading = QStringLiteral("Equipment to ") + action.verb + QLatin1Char(':');
    c.noneText = action.noneOnTrack;
    // Only the code is copied out of the track, so nothing here depends on the TrackConfig once
    // the dialog is open.
    c.confirm = [code = track.trackCode, all = action.all, what = action.verb + QStringLiteral(" track")](QDateTime at) {
        launch((rail().railcarActions().*all)(code, at), what);
    };
    return openConfirmation(std::move(c));
}

} // namespace

QPointer<OverlayDialog> showIndividualReleaseConfirmation(const Datum &railcar)
{
    return confirmOne(releaseAction(), railcar);
}

QPointer<OverlayDialog> showIndividualOutgateConfirmation(const Datum &railcar)
{
    return confirmOne(outgateAction(), railcar);
}

QPointer<OverlayDialog> showReleaseConfirmation(const sites::TrackConfig &track)
{
    return confirmAll(releaseAction(), track);
}

QPointer<OverlayDialog> showOutgateAllConfirmation(const sites::TrackConfig &track)
{
    return confirmAll(outgateAction(), track);
}

namespace {

// The hold dialog's choice and Save, over the shared reason chips.
class HoldDialog : public QObject
{
public:
    // The card is the parent, so this object is deleted with it. That is why the handlers of the
    // card's buttons and chips can hold a plain pointer to it. It is a QObject for this ownership
    // alone and has no signals.
    HoldDialog(Datum railcar, QWidget *card)
        : QObject(card)
        , m_railcar(std::move(railcar))
    {
    }

    // Filled by showHoldDialog() after the dialog is opened. The chips and the Save button have to
    // be set earlier, before the first redraw().
    QPointer<OverlayDialog> handle;
    HoldReasonChips *chips = nullptr;
    TappableBox *save = nullptr;
    // The names of the reasons in the order they were chosen; "Save" is off while it is empty.
    QStringList chosen;

    void redraw()
    {
        chips->redraw();
        save->setEnabled(!chosen.isEmpty());
    }

    void toggle(const QString &name)
    {
        // removeOne() returns true if the name was there, so one tap removes a reason and the next
        // adds it at the end. With A and B chosen, a tap on A leaves B, and another gives B, A.
        // The list changes before redraw(), because the chips ask it what is selected.
        if (!chosen.removeOne(name))
            chosen.append(name);
        redraw();
    }

    void submit()
    {
        if (chosen.isEmpty())
            return;
        // Copied before the dialog closes, because closing may delete the card and this object
        // with it. From the close on, the method must use only local values.
        const QStringList reasons = chosen;
        const Datum railcar = m_railcar;
        OverlayManager::instance().closeDialog(handle);
        QVBoxLayout *column = nullptr;
        OverlayCard *card = dialog_parts::dialogCard(340, QStringLiteral("placingOnHoldDialog"), &column);
        auto *row = new QHBoxLayout;
        row->addWidget(new CircularProgress(card, 28));
        row->addWidget(theme::textLabel(QStringLiteral("Placing on hold..."), theme::TextStyle::leadStrong, theme::textNearBlack,
                                         QStringLiteral("placingOnHoldText"), card), 1);
        column->addLayout(row);
        const QPointer<OverlayDialog> progress = OverlayManager::instance().openDialog(card, false);
        // The progress dialog is opened first, so that holdClosing() gets its handle along with
        // the task and can close it whichever way the hold ends.
        launch(holdClosing(progress, rail().railcarActions().placeOnHold(railcar, reasons)), QStringLiteral("hold railcar"));
    }

private:
    Datum m_railcar;
};

} // namespace

QPointer<OverlayDialog> showHoldDialog(const Datum &railcar)
{
    // A railcar without an id gets no dialog and loads no reasons; the caller receives a null
    // pointer.
    if (!railcar.id)
        return {};
    YardController &yard = YardController::to();
    // Started without being awaited, so the dialog opens at once and does not wait for the server.
    launch(yard.getHoldReason(), QStringLiteral("load hold reasons"));

    QVBoxLayout *column = nullptr;
    // Half as wide as the window, as the yard details' hold dialog.
    const QWidget *host = OverlayManager::instance().host();
    // A host 1280 wide gives a card of 640; without a host the width is 560.
    OverlayCard *card = dialog_parts::dialogCard(host ? host->width() / 2 : 560, QStringLiteral("holdDialog"), &column);
    auto *state = new HoldDialog(railcar, card);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(theme::textLabel(QStringLiteral("Place Equipment on Hold"), theme::TextStyle::heading, theme::textNearBlack,
                                          QStringLiteral("holdTitle"), card), 1);
    auto *close = new TappableBox(card);
    close->setObjectName(QStringLiteral("holdClose"));
    close->setFixedSize(32, 32);
    auto *closeRow = new QHBoxLayout(close);
    closeRow->setContentsMargins(0, 0, 0, 0);
    closeRow->addWidget(new GlyphLabel(QStringLiteral("close"), theme::accentRed, 22, close));
    // The handle is read at the tap and not now, as it is set only after openDialog() below.
    close->setOnTap([state] { OverlayManager::instance().closeDialog(state->handle); });
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    column->addWidget(dialog_parts::divider());
    column->addWidget(theme::textLabel(QStringLiteral("Equipment: ") + railcar.equipmentNumber.value_or(QString()), theme::TextStyle::bodyMedium, theme::textNearBlack, QStringLiteral("holdEquipment"), card));
    // The location comes from the controller's editingYard(), not from the railcar.
    column->addWidget(theme::textLabel(QStringLiteral("Location: ") + rail().editingYard(), theme::TextStyle::bodyMedium,
                                        theme::textNearBlack, QStringLiteral("holdLocation"), card));
    column->addWidget(theme::textLabel(QStringLiteral("Select Hold Reasons:"), theme::TextStyle::bodyStrong, theme::textNearBlack,
                                        QString(), card));
    // The chips ask through the first callback whether a reason is selected and report a tap
    // through the second, so the list that submit() sends is also the one that decides what they
    // show.
    state->chips = new HoldReasonChips([state](const QString &name) { return state->chosen.contains(name); },
                                       [state](const QString &name) { state->toggle(name); }, card);
    column->addWidget(state->chips);
    // A hold reloads the tracks too.
    addUnsavedNote(column, card);
    state->save = dialog_parts::solidButton(QString(), QStringLiteral("Save"), theme::accentRed, [state] { state->submit(); },
                                          QStringLiteral("holdSave"), card);
    column->addWidget(state->save);
    // Needs both the chips and the Save button, so it cannot move further up. As no reason is
    // chosen yet, it starts with "Save" disabled.
    state->redraw();
    state->handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    return state->handle;
}

} // namespace yard::railcar_actions
