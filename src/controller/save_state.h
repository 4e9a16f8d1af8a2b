#pragma once

#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QString>

namespace yard {

// The state of one kind of save (a form's submit, a dialog's release): the
// busy flag the buttons follow, the refusal text of the last save and
// whether it saved. The save twin of LoadState. A save runs as
//
//     if (submitting.isBusy())
//         co_return false;        // a second tap while one runs does nothing
//     QPointer<Controller> self(this);
//     auto save = submitting.begin();
//     const bool saved = co_await service.save(body);
//     if (!self)
//         co_return false;
//     if (saved)
//         save.saved();
//     // the ticket clears the busy flag as the coroutine ends
//
// `busy` is a bindable property, and the state reads as one where a
// `QProperty<bool>` flag stood: `value()`, a bool conversion, `addNotifier()`,
// `subscribe()` and `bindable()` all answer for `busy`.
class SaveState : public QObject
{
    Q_OBJECT
public:
    enum class Outcome { none, saved, refused };

    class Ticket
    {
    public:
        Ticket(Ticket &&other) noexcept;
        Ticket &operator=(Ticket &&) = delete;
        Ticket(const Ticket &) = delete;
        // Ends the save if end() did not: a save whose ticket was told
        // neither saved() nor refused() counts as refused, with no text.
        ~Ticket();

        // Whether the state still exists and no later begin() or drop()
        // took it over.
        bool current() const;
        void saved();
        void refused(QString text = {});
        // Clears the busy flag now (before follow-up work the buttons need
        // not wait for); the outcome is the one told so far.
        void end();

    private:
        friend class SaveState;
        Ticket(SaveState *state, quint64 generation);

        QPointer<SaveState> m_state;
        quint64 m_generation = 0;
        Outcome m_outcome = Outcome::none;
        QString m_refusal;
        bool m_ended = false;
    };

    explicit SaveState(QObject *parent = nullptr);

    QProperty<bool> busy{false};

    bool isBusy() const { return busy.value(); }
    // The last save's outcome, none before the first one ended.
    Outcome outcome() const { return m_outcome; }
    // Why the last save was refused; empty while one runs and after one that
    // saved (or was refused without a text).
    QString refusal() const { return m_refusal; }

    // A new save: takes the state over from any save still running, clears
    // the refusal and sets the busy flag.
    Ticket begin();
    // Leaves every running save without the state and clears the busy flag
    // (a sign-out).
    void drop();

    // `busy`, for code that read a QProperty<bool> flag.
    bool value() const { return busy.value(); }
    operator bool() const { return busy.value(); } // NOLINT(google-explicit-constructor)
    QBindable<bool> bindable() { return QBindable<bool>(&busy); }
    template <typename Functor>
    QPropertyNotifier addNotifier(Functor f)
    {
        return busy.addNotifier(std::move(f));
    }
    template <typename Functor>
    QPropertyChangeHandler<Functor> subscribe(Functor f)
    {
        return busy.subscribe(std::move(f));
    }

private:
    void finish(Outcome outcome, QString refusal);

    quint64 m_generation = 0;
    Outcome m_outcome = Outcome::none;
    QString m_refusal;
};

} // namespace yard
