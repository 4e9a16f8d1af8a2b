#pragma once

#include "model/schedule/rail_spotting.h"
#include "model/yard/release_confirm_item.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QObject;

namespace yard {

// What the railcar actions tell the screens around them while an action
// runs: the screens show it in dialogs of their own, and say how long they
// show an outcome (a task that ends when it has gone). The track grid
// installs them; without them an action still sends and reloads, and shows
// nothing but its popups.
struct RailcarActionUi
{
    // An action started: a progress dialog that neither a tap outside nor
    // Back closes while it is busy.
    struct Progress
    {
        QString title;
        bool outgate = false; // the outgate's icon and colour, else the release's
        QString busyText;
    };
    std::function<void(const Progress &progress)> started;
    // It was taken: the progress shows its green check mark, `text` and
    // "Close" for a moment, then goes; the task ends when it has gone (the
    // tracks reload then).
    std::function<QCoro::Task<void>(const QString &text)> taken;
    // It was not: the progress goes; the task ends when the next notice may
    // show.
    std::function<QCoro::Task<void>()> notTaken;
    // The release-as-empty confirmation: `send` resends with the choice and
    // answers whether it went through; `done` runs once after it did.
    std::function<void(QList<ReleaseConfirmItem> items, std::function<QCoro::Task<bool>(bool confirm)> send,
                       std::function<QCoro::Task<void>()> done)>
        confirmRelease;
    // A confirmed release went through: "Release completed!" with "Close",
    // which no tap outside closes, shown for a moment; the task ends when it
    // has gone.
    std::function<QCoro::Task<void>()> releaseCompleted;
};

// The actions of a railcar card and of a track in the rail-spotting editors:
// release, outgate and hold, sent at once (not with the respotting save); a
// success reloads the tracks. The rail-spotting controller holds them, with
// the tracks they act on.
class RailcarActions
{
public:
    // What the actions read of the editor's tracks, and how they reload
    // them. All outlive the actions.
    struct Tracks
    {
        // The yard being edited.
        std::function<QString()> yard;
        // A track's railcars by ascending sequence.
        std::function<std::vector<std::pair<int, rail_spotting::Datum>>(const QString &trackCode)> onTrack;
        // Whether the railcar was placed from outside since the load.
        std::function<bool(const rail_spotting::Datum &railcar)> isNewlyPlaced;
        // The tracks read again.
        std::function<QCoro::Task<void>()> reload;
    };

    // `owner`: the controller, whose end ends an action midway.
    RailcarActions(Tracks tracks, QObject *owner);

    // The dialogs of the actions; installed by the track grid.
    RailcarActionUi ui;

    QCoro::Task<void> releaseEquipment(rail_spotting::Datum railcar, QDateTime date);
    QCoro::Task<void> releaseAllOnTrack(QString trackCode, QDateTime date);
    QCoro::Task<void> outgateEquipment(rail_spotting::Datum railcar, QDateTime date);
    QCoro::Task<void> outgateAllOnTrack(QString trackCode, QDateTime date);
    // The railcars of a track the all-on-track actions take.
    std::vector<rail_spotting::Datum> releasableOnTrack(const QString &trackCode) const;
    std::vector<rail_spotting::Datum> outgateableOnTrack(const QString &trackCode) const;
    // Puts `railcar` on hold for `reasons` (in the order chosen) at this
    // moment, and ends once the server answered (the screen's "Placing on
    // hold..." goes then, in every outcome). A hold the server took or
    // refused reloads the tracks after (not waited for); a failed call does
    // not.
    QCoro::Task<void> placeOnHold(rail_spotting::Datum railcar, QStringList reasons);

private:
    QCoro::Task<void> reloadAfterAction();
    // The yard an action posts: the yard being edited; refused (told) while
    // the current yard is "Away" or none.
    std::optional<QString> actionYard() const;
    QCoro::Task<void> runRelease(QStringList ids, QDateTime date, QString yard, QList<ReleaseConfirmItem> items,
                                 RailcarActionUi::Progress progress, QString doneText);
    QCoro::Task<void> runOutgate(QStringList ids, QDateTime date, QString yard, RailcarActionUi::Progress progress,
                                 std::optional<QString> failureText);
    QCoro::Task<void> showReleaseCompleted();
    // What the screens show of an action's outcome, waited for (nothing
    // without them).
    QCoro::Task<void> takenShown(QString text);
    QCoro::Task<void> notTakenShown();
    static QCoro::Task<void> releaseCompletedOf(QPointer<QObject> owner, RailcarActions *actions);

    Tracks m_tracks;
    QPointer<QObject> m_owner;
};

} // namespace yard
