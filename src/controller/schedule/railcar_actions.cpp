// The railcar actions: release, outgate and hold, sent at once; a success
// reloads the tracks.

#include "controller/schedule/railcar_actions.h"

#include "controller/current_yard.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "services/yard/yard_service.h"
#include "utils/clock.h"
#include "utils/launch.h"
#include "utils/settle.h"
#include "utils/timings.h"

namespace yard {

namespace {

using rail_spotting::Datum;

// Only a JSON object whose "success" is the boolean true counts as taken. No reply, a missing key,
// or a value such as 1 or "true" counts as refused.
bool succeeded(const std::optional<boost::json::object> &reply)
{
    if (!reply)
        return false;
    const boost::json::value *success = reply->if_contains("success");
    return success && success->is_bool() && success->get_bool();
}

// The release sent again with the operator's choice.
QCoro::Task<bool> resendRelease(EquipmentDateChange change, bool confirm)
{
    auto resend = YardService::setEquipmentDatesRaw(change, confirm);
    const std::optional<boost::json::object> answer = co_await std::move(resend);
    // The answer is judged as in runRelease(), but a second refusal ends in a popup: a confirmed
    // or declined release is not asked about again.
    if (succeeded(answer))
        co_return true;
    notices::error(YardService::errorsText(answer));
    co_return false;
}

} // namespace

RailcarActions::RailcarActions(Tracks tracks, QObject *owner)
    : m_tracks(std::move(tracks))
    , m_owner(owner)
{
}

// `actions` is a raw pointer, good only while the owner that holds it lives, so the owner is
// checked before the first use. Being static, the coroutine keeps both pointers in its own frame
// and touches no member before that check.
QCoro::Task<void> RailcarActions::releaseCompletedOf(QPointer<QObject> owner, RailcarActions *actions)
{
    if (owner)
        co_await actions->showReleaseCompleted();
}

// Leaves out railcars without an id, those placed since the load and those already released.
// releaseAllOnTrack() dereferences each id unchecked, so the id test here must stay.
std::vector<Datum> RailcarActions::releasableOnTrack(const QString &trackCode) const
{
    std::vector<Datum> out;
    for (const auto &[sequence, railcar] : m_tracks.onTrack(trackCode)) {
        if (railcar.id && !m_tracks.isNewlyPlaced(railcar) && !railcar.isReleased())
            out.push_back(railcar);
    }
    return out;
}

// isOutgateable() is the whole test, the same one hasOutgateableOnTrack() makes in the controller.
// Keep the two alike, or a track could offer an outgate that then finds nothing to take.
std::vector<Datum> RailcarActions::outgateableOnTrack(const QString &trackCode) const
{
    std::vector<Datum> out;
    for (const auto &[sequence, railcar] : m_tracks.onTrack(trackCode)) {
        if (railcar.isOutgateable())
            out.push_back(railcar);
    }
    return out;
}

// Both yards must be real: first the current one, then the one being edited, and it is the edited
// one that is returned. With yard A in the editor and B now current, the action posts A. An empty
// result means the caller must stop without sending.
std::optional<QString> RailcarActions::actionYard() const
{
    if (!CurrentYard::realOrRefuse())
        return std::nullopt;
    // The railcars are the editor's: its yard goes with them, also when the
    // operator stayed after the current yard changed.
    const QString editing = m_tracks.yard();
    if (!CurrentYard::isReal(editing)) {
        notices::error(QString::fromLatin1(CurrentYard::kNoYardText));
        return std::nullopt;
    }
    return editing;
}

// Reads m_tracks, so a caller that has waited for anything must check the owner before calling
// this.
QCoro::Task<void> RailcarActions::reloadAfterAction()
{
    auto load = m_tracks.reload();
    co_await std::move(load);
}

// The checks run before anything is sent or any dialog opens: a railcar without an id ends
// silently, the other refusals show a notice. The parameters are taken by value because the
// coroutine needs them after it has suspended, when the caller's objects may be gone.
QCoro::Task<void> RailcarActions::releaseEquipment(Datum railcar, QDateTime date)
{
    if (!railcar.id)
        co_return;
    if (m_tracks.isNewlyPlaced(railcar)) {
        notices::error(QStringLiteral("Cannot release: Equipment not yet saved"));
        co_return;
    }
    if (railcar.isReleased()) {
        notices::error(QStringLiteral("Equipment already released"));
        co_return;
    }
    const std::optional<QString> yard = actionYard();
    if (!yard)
        co_return;
    const QString number = railcar.equipmentNumber.value_or(QString());
    // One railcar is always listed, whatever its status.
    QList<ReleaseConfirmItem> items{{number, railcar.equipmentStatus.value_or(QString())}};
    // The items are shown only if the server asks for a confirmation; a plain success never uses
    // them.
    auto run = runRelease({*railcar.id}, date, *yard, std::move(items),
                          {QStringLiteral("Releasing"), false, QStringLiteral("Releasing ") + number + QStringLiteral("...")},
                          QStringLiteral("Released successfully!"));
    co_await std::move(run);
}

QCoro::Task<void> RailcarActions::releaseAllOnTrack(QString trackCode, QDateTime date)
{
    if (m_tracks.onTrack(trackCode).empty())
        co_return;
    // A track with no railcars ended silently above; one that has railcars but none to release
    // gets the notice.
    const std::vector<Datum> taken = releasableOnTrack(trackCode);
    if (taken.empty()) {
        notices::error(QStringLiteral("No equipment to release on this track"));
        co_return;
    }
    const std::optional<QString> yard = actionYard();
    if (!yard)
        co_return;
    QStringList ids;
    QList<ReleaseConfirmItem> items;
    // Every railcar taken is sent, but only those whose status is not "EMPTY", in any letter case,
    // are listed for the confirmation. With the statuses "Empty", "LOADED" and none, three ids go
    // out and two items are listed, since a missing status counts as not empty.
    for (const Datum &railcar : taken) {
        ids << *railcar.id;
        const QString status = railcar.equipmentStatus.value_or(QString()).toUpper();
        if (status != QLatin1String("EMPTY"))
            items.append({railcar.equipmentNumber.value_or(QString()), railcar.equipmentStatus.value_or(QString())});
    }
    auto run = runRelease(ids, date, *yard, std::move(items),
                          {QStringLiteral("Releasing Equipment"), false,
                           QStringLiteral("Releasing %1 railcar(s)...").arg(taken.size())},
                          QStringLiteral("Release completed!"));
    co_await std::move(run);
}

// Posts the release and follows one of three ways: taken, shown and reloaded; refused with a
// question, handed to the confirmation; or refused outright, shown as a popup. Both release
// actions end here, after their own checks.
QCoro::Task<void> RailcarActions::runRelease(QStringList ids, QDateTime date, QString yard,
                                                     QList<ReleaseConfirmItem> items, RailcarActionUi::Progress progress,
                                                     QString doneText)
{
    // The owner may end during any wait below. This local copy lives in the coroutine frame, so it
    // can be tested after each wait before `ui` or m_tracks is touched.
    QPointer<QObject> self = m_owner;
    EquipmentDateChange change;
    change.action = QStringLiteral("RELEASE");
    change.newDate = date;
    change.yardLocation = yard;
    change.equipmentIds = ids;

    if (ui.started)
        ui.started(progress);
    auto call = YardService::setEquipmentDatesRaw(change);
    const std::optional<boost::json::object> reply = co_await std::move(call);
    if (!self)
        co_return;
    if (succeeded(reply)) {
        auto shown = takenShown(doneText);
        co_await std::move(shown);
        if (self)
            co_await reloadAfterAction();
        co_return;
    }
    // The progress is waited out first, so that neither the popup nor the confirmation opens over
    // it.
    auto gone = notTakenShown();
    co_await std::move(gone);
    if (!self)
        co_return;
    // A refusal is a question only if its text contains "confirm", in any letter case, and a
    // confirmation is installed. Everything else, a missing reply included, becomes a popup.
    const QString text = YardService::errorsText(reply);
    if (!text.toLower().contains(QLatin1String("confirm")) || !ui.confirmRelease) {
        notices::error(text);
        co_return;
    }
    // The callbacks only start coroutines that own their arguments.
    auto send = [change](bool confirm) { return resendRelease(change, confirm); };
    auto completed = [self, this]() { return releaseCompletedOf(self, this); };
    ui.confirmRelease(std::move(items), send, completed);
}

// Runs after a confirmed release, in place of takenShown(). The tracks reload even when no dialog
// is installed, but not if the owner ended while the dialog was shown.
QCoro::Task<void> RailcarActions::showReleaseCompleted()
{
    QPointer<QObject> self = m_owner;
    if (ui.releaseCompleted) {
        auto shown = ui.releaseCompleted();
        co_await std::move(shown);
    }
    if (self)
        co_await reloadAfterAction();
}

QCoro::Task<void> RailcarActions::takenShown(QString text)
{
    if (ui.taken) {
        auto shown = ui.taken(text);
        co_await std::move(shown);
    }
}

QCoro::Task<void> RailcarActions::notTakenShown()
{
    if (ui.notTaken) {
        auto gone = ui.notTaken();
        co_await std::move(gone);
    }
}

// A railcar must be released before it can be outgated, so that is tested first; one already
// outgated is told apart after it. Nothing is sent until actionYard() has given a yard.
QCoro::Task<void> RailcarActions::outgateEquipment(Datum railcar, QDateTime date)
{
    if (!railcar.id)
        co_return;
    if (!railcar.isReleased()) {
        notices::error(QStringLiteral("Equipment must be released before outgate"));
        co_return;
    }
    if (railcar.isOutgated()) {
        notices::error(QStringLiteral("Equipment already outgated"));
        co_return;
    }
    const std::optional<QString> yard = actionYard();
    if (!yard)
        co_return;
    const QString number = railcar.equipmentNumber.value_or(QString());
    auto run = runOutgate({*railcar.id}, date, *yard,
                          {QStringLiteral("Outgate"), true, QStringLiteral("Processing outgate for ") + number + QStringLiteral("...")},
                          QStringLiteral("Failed to outgate ") + number);
    co_await std::move(run);
}

QCoro::Task<void> RailcarActions::outgateAllOnTrack(QString trackCode, QDateTime date)
{
    if (m_tracks.onTrack(trackCode).empty())
        co_return;
    const std::vector<Datum> taken = outgateableOnTrack(trackCode);
    if (taken.empty()) {
        notices::error(QStringLiteral("No equipment to outgate on this track"));
        co_return;
    }
    const std::optional<QString> yard = actionYard();
    if (!yard)
        co_return;
    QStringList ids;
    for (const Datum &railcar : taken)
        ids << *railcar.id;
    // No failure text is given, so when this outgate fails the progress goes and runOutgate() adds
    // no notice of its own.
    auto run = runOutgate(ids, date, *yard,
                          {QStringLiteral("Outgate All"), true,
                           QStringLiteral("Processing outgate for %1 railcar(s)...").arg(taken.size())},
                          std::nullopt);
    co_await std::move(run);
}

// Unlike the release, this call answers only yes or no: there is no server text to show and no
// confirmation to offer. The caller's `failureText` is the only message on a failure.
QCoro::Task<void> RailcarActions::runOutgate(QStringList ids, QDateTime date, QString yard,
                                                     RailcarActionUi::Progress progress,
                                                     std::optional<QString> failureText)
{
    QPointer<QObject> self = m_owner;
    EquipmentDateChange change;
    change.action = QStringLiteral("OUTGATE");
    change.newDate = date;
    change.yardLocation = yard;
    change.equipmentIds = ids;
    if (ui.started)
        ui.started(progress);
    auto call = YardService::updateEquipmentDatesSilent(change);
    const bool done = co_await std::move(call);
    if (!self)
        co_return;
    if (!done) {
        // The popup follows the progress at once, as before.
        if (ui.notTaken)
            launch(ui.notTaken(), QStringLiteral("outgate progress"));
        if (failureText)
            notices::error(*failureText);
        co_return;
    }
    auto shown = takenShown(QStringLiteral("Outgate completed!"));
    co_await std::move(shown);
    if (self)
        co_await reloadAfterAction();
}

// Uses neither actionYard() nor the `ui` callbacks: the request carries no yard set here, and the
// screen shows its own progress.
QCoro::Task<void> RailcarActions::placeOnHold(Datum railcar, QStringList reasons)
{
    if (!railcar.id)
        co_return;
    QPointer<QObject> self = m_owner;
    HoldRequest hold;
    hold.holdDate = Clock::now();
    hold.equipmentIds = {*railcar.id};
    hold.holdReasons = reasons;
    auto call = settle(YardService::setHoldEquipment(std::move(hold)));
    Settled<bool> reply = co_await std::move(call);
    if (!self)
        co_return;
    // Only a failed call stops here. The value of the reply is not looked at, so a hold answered
    // with false still reloads the tracks.
    if (reply.error) {
        reportFailure(reply.error, QStringLiteral("Error placing on hold"));
        co_return;
    }
    // Launched rather than awaited, so this task ends with the server's answer and not with the
    // reload.
    launch(reloadAfterAction(), QStringLiteral("tracks after a hold"));
}

} // namespace yard
