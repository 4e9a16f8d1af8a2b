#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard {

struct LoadStage;

// What every load of a controller shares: the busy flag, the text of the
// last failure, and the generation that tells the current load from the
// ones it superseded.
//
// A load starts with begin() (a new generation: every load still running is
// superseded) or join() (the current generation, for a load that extends
// the current records, such as a next page). Either gives a Ticket. After
// each await the load checks its ticket: a ticket that is no longer current
// means a newer load (or drop()) owns the state, and the load stores
// nothing and reports nothing. The ticket clears the busy flag when it ends,
// in every outcome (value, failure, exception, early return), while it is
// still current; a superseded ticket leaves the flag to the newer load. The
// ticket holds the state by QPointer, so it may outlive it.
class LoadState : public QObject
{
    Q_OBJECT
    friend LoadStage;

public:
    class Ticket
    {
    public:
        Ticket(Ticket &&other) noexcept;
        Ticket &operator=(Ticket &&) = delete;
        Ticket(const Ticket &) = delete;
        ~Ticket();

        // Whether the state still exists and this load still owns it.
        bool current() const;

    private:
        friend class LoadState;
        Ticket(LoadState *state, quint64 generation, bool ownsBusy);

        QPointer<LoadState> m_state;
        quint64 m_generation = 0;
        bool m_ownsBusy = true;
    };

    explicit LoadState(QObject *parent = nullptr);

    bool isBusy() const { return m_busy; }
    // Why the last load failed; empty while a load runs and after one that
    // succeeded.
    QString failure() const { return m_failure; }
    // Follows the current generation without loading: the ticket tells
    // whether a load started since, and never touches the busy flag.
    Ticket watch() const;
    // Whether a load began since the state was created or last dropped.
    bool isLive() const { return m_live; }

Q_SIGNALS:
    void busyChanged(bool busy);
    // The records were replaced (emptied, loaded, reset).
    void changed();
    void failed(const QString &text);

protected:
    // The changes of the state: only its owner makes them (OwnedLoadState,
    // Load, PagedList name the owner).

    // A new load: supersedes every load still running, clears the failure
    // and sets the busy flag (unless `showBusy` is false).
    Ticket begin(bool showBusy = true);
    // A load that belongs to the current generation (a next page): a later
    // begin() or drop() supersedes it. Sets the busy flag.
    Ticket join();
    // Supersedes every load still running and clears the busy flag and the
    // failure (a sign-out, or records emptied by someone else).
    void drop();

    // Follows the current yard: on the turn after a change of it, `reload`
    // runs once (nobody waits for it; `what` names it in logs) when a load
    // had begun before the change and no load began and no drop came since.
    // A list shown for the old yard loads the new one; a list never loaded,
    // emptied, or loaded again since the change stays as it is.
    void followYard(std::function<QCoro::Task<void>()> reload, QString what);

    void setBusy(bool busy);
    // Stores the failure text of a load; a text that is not empty is
    // emitted with failed().
    void setFailure(QString text);

private:
    quint64 m_generation = 0;
    bool m_busy = false;
    bool m_live = false;
    bool m_yardReloadQueued = false;
    QString m_failure;
};

// The busy flag, failure and generation of loads that keep their values
// elsewhere (a set of pictures, a save's reads): readable by anyone, changed
// only by `Owner`.
template <typename Owner>
class OwnedLoadState : public LoadState
{
    friend Owner;
    friend LoadStage;

public:
    using LoadState::LoadState;

private:
    using LoadState::begin;
    using LoadState::drop;
    using LoadState::followYard;
    using LoadState::join;
    using LoadState::setBusy;
    using LoadState::setFailure;
};

} // namespace yard
