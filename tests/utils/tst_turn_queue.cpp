// Work spread over turns of the event loop: one piece a turn, in order, and
// nothing for a piece whose owner is gone.
#include "utils/turn_queue.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace yard;

class TestTurnQueue : public QObject
{
    Q_OBJECT

private:
    // Turns the loop until nothing waits, failing if one pass of the loop
    // ran more than one piece.
    static bool runAllOneATurn(const QStringList &ran)
    {
        for (int guard = 0; turnsQueued() > 0 && guard < 100000; ++guard) {
            const qsizetype before = ran.size();
            QCoreApplication::processEvents();
            if (ran.size() - before > 1)
                return false;
        }
        return turnsQueued() == 0;
    }

private Q_SLOTS:
    void onePieceATurnInOrder();
    void piecesOfAGoneOwnerAreDropped();
};

void TestTurnQueue::onePieceATurnInOrder()
{
    QObject owner;
    QStringList ran;
    nextTurn(&owner, [&] {
        ran << QStringLiteral("a");
        // Queued from a piece: after what waits already.
        nextTurn(&owner, [&] { ran << QStringLiteral("a2"); });
    });
    nextTurn(&owner, [&] { ran << QStringLiteral("b"); });
    nextTurn(&owner, [&] { ran << QStringLiteral("c"); });
    QVERIFY(ran.isEmpty());
    QVERIFY(runAllOneATurn(ran));
    QCOMPARE(ran, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a2")}));
}

void TestTurnQueue::piecesOfAGoneOwnerAreDropped()
{
    QObject stays;
    auto goes = std::make_unique<QObject>();
    QStringList ran;
    nextTurn(goes.get(), [&] { ran << QStringLiteral("gone"); });
    nextTurn(&stays, [&] { ran << QStringLiteral("kept"); });
    goes.reset();
    QVERIFY(runAllOneATurn(ran));
    QCOMPARE(ran, QStringList{QStringLiteral("kept")});
}

QTEST_MAIN(TestTurnQueue)
#include "tst_turn_queue.moc"
