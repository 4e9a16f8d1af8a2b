// The save state: the ticket clears the busy flag in every outcome while it
// is current, records the outcome and the refusal, leaves the flag to a
// later save, outlives the state, and the state reads as the bindable flag
// it stands in for.

#include "controller/save_state.h"

#include <QProperty>
#include <QTest>

#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <memory>
#include <optional>
#include <stdexcept>

using namespace yard;

namespace {

enum class Ending { saved, refusedWithText, refusedSilently, returnedEarly, threw };

// One save as a coroutine: the ticket is taken, a turn of the event loop
// passes (the reply), then the save ends as `ending` says.
QCoro::Task<void> oneSave(SaveState *state, Ending ending)
{
    auto save = state->begin();
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
    switch (ending) {
    case Ending::saved:
        save.saved();
        break;
    case Ending::refusedWithText:
        save.refused(QStringLiteral("Container already placed"));
        break;
    case Ending::refusedSilently:
        save.refused();
        break;
    case Ending::returnedEarly:
        co_return;
    case Ending::threw:
        throw std::runtime_error("no reply");
    }
}

} // namespace

Q_DECLARE_METATYPE(Ending)
Q_DECLARE_METATYPE(SaveState::Outcome)

class TestSaveState : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theTicketEndsEverySave_data();
    void theTicketEndsEverySave();
    void aLaterSaveOwnsTheFlag();
    void dropLeavesRunningSavesWithoutTheState();
    void endClearsTheFlagBeforeTheFollowUps();
    void aTicketOutlivesItsState();
    void readsAsTheFlagItStandsFor();
};

void TestSaveState::theTicketEndsEverySave_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::addColumn<SaveState::Outcome>("outcome");
    QTest::addColumn<QString>("refusal");
    QTest::addRow("saved") << Ending::saved << SaveState::Outcome::saved << QString();
    QTest::addRow("refused with the server's text")
        << Ending::refusedWithText << SaveState::Outcome::refused << QStringLiteral("Container already placed");
    QTest::addRow("refused, told elsewhere") << Ending::refusedSilently << SaveState::Outcome::refused << QString();
    QTest::addRow("an early return did not save") << Ending::returnedEarly << SaveState::Outcome::refused << QString();
    QTest::addRow("a failure did not save") << Ending::threw << SaveState::Outcome::refused << QString();
}

void TestSaveState::theTicketEndsEverySave()
{
    QFETCH(Ending, ending);
    QFETCH(SaveState::Outcome, outcome);
    QFETCH(QString, refusal);

    SaveState state;
    QCOMPARE(state.outcome(), SaveState::Outcome::none);
    bool ended = false;
    auto task = oneSave(&state, ending).then([&ended] { ended = true; }, [&ended](const std::exception &) { ended = true; });
    QVERIFY(state.isBusy());
    QVERIFY(state.refusal().isEmpty());
    QTRY_VERIFY(ended);
    QVERIFY(!state.isBusy());
    QCOMPARE(state.outcome(), outcome);
    QCOMPARE(state.refusal(), refusal);
}

void TestSaveState::aLaterSaveOwnsTheFlag()
{
    SaveState state;
    std::optional<SaveState::Ticket> first(state.begin());
    first->refused(QStringLiteral("first"));
    std::optional<SaveState::Ticket> second(state.begin());
    QVERIFY(!first->current());
    QVERIFY(second->current());

    // The superseded save ends: the flag and the outcome stay the later one's.
    first.reset();
    QVERIFY(state.isBusy());
    QCOMPARE(state.outcome(), SaveState::Outcome::none);

    second->saved();
    second.reset();
    QVERIFY(!state.isBusy());
    QCOMPARE(state.outcome(), SaveState::Outcome::saved);
    QVERIFY(state.refusal().isEmpty());
}

void TestSaveState::dropLeavesRunningSavesWithoutTheState()
{
    SaveState state;
    {
        auto save = state.begin();
        state.drop();
        QVERIFY(!state.isBusy());
        QVERIFY(!save.current());
        save.refused(QStringLiteral("late"));
        // A save begun after the drop is not ended by the dropped one.
        auto next = state.begin();
        QVERIFY(next.current());
        {
            auto dropped = std::move(save);
        }
        QVERIFY(state.isBusy());
        next.saved();
    }
    QVERIFY(!state.isBusy());
    QCOMPARE(state.outcome(), SaveState::Outcome::saved);
}

void TestSaveState::endClearsTheFlagBeforeTheFollowUps()
{
    SaveState state;
    std::optional<SaveState::Ticket> save(state.begin());
    save->saved();
    save->end();
    QVERIFY(!state.isBusy());
    QCOMPARE(state.outcome(), SaveState::Outcome::saved);
    // A save begun during the follow-ups keeps its flag when the first
    // ticket goes, and what the first is told after its end counts no more.
    auto next = state.begin();
    save->refused(QStringLiteral("too late to count"));
    save.reset();
    QVERIFY(state.isBusy());
    QVERIFY(state.refusal().isEmpty());
}

void TestSaveState::aTicketOutlivesItsState()
{
    auto state = std::make_unique<SaveState>();
    auto save = state->begin();
    state.reset();
    QVERIFY(!save.current());
    save.saved(); // and its end touches nothing
}

void TestSaveState::readsAsTheFlagItStandsFor()
{
    SaveState state;
    int notified = 0;
    const QPropertyNotifier notifier = state.addNotifier([&notified] { ++notified; });
    QProperty<bool> enabled;
    enabled.setBinding([&state] { return !state.value(); });
    {
        auto save = state.begin();
        QVERIFY(state);
        QVERIFY(state.value());
        QVERIFY(!enabled.value());
        QCOMPARE(notified, 1);
    }
    const bool busy = state;
    QVERIFY(!busy);
    QVERIFY(enabled.value());
    QCOMPARE(notified, 2);
    QVERIFY(!state.bindable().value());
}

QTEST_GUILESS_MAIN(TestSaveState)
#include "tst_save_state.moc"
