/*
 * Opens success dialogs and checks how they close, which detail rows they show and how far the
 * check mark is drawn at a given progress. The card holds the Done button and the auto-close
 * timer, while the OverlayDialog around it takes outside taps and Escape; closing either way ends
 * both. OverlayManager's list of open dialogs is shared by the whole program, so the closing test
 * counts what is left in it.
 */
#include "task_runner.h"
#include "widgets_support.h"

#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/overlays/success_dialog.h"
#include "utils/timings.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

enum class CloseBy { Timer, Done, TapOutside, Escape };

// Takes the last open dialog as the top one. The result is null when none is open, when the last
// entry is gone, or when its card is of another kind.
SuccessDialog *topSuccessCard()
{
    const auto dialogs = OverlayManager::instance().openDialogs();
    if (dialogs.isEmpty() || !dialogs.last())
        return nullptr;
    return qobject_cast<SuccessDialog *>(dialogs.last()->card());
}

} // namespace

Q_DECLARE_METATYPE(CloseBy)

class TestSuccessDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The timings are shared, and the Timer case below lowers this one to 30, so it is set back
    // before each test function and data row.
    void init() { Timings::forTests().successAutoCloseMs = 2800; }

    // Whatever closes it, the dialog closes once, the caller goes on, and
    // the dialog under it stays.
    void closesOnce_data()
    {
        QTest::addColumn<CloseBy>("closeBy");
        QTest::newRow("left alone") << CloseBy::Timer;
        QTest::newRow("Done") << CloseBy::Done;
        QTest::newRow("tap outside") << CloseBy::TapOutside;
        QTest::newRow("Escape") << CloseBy::Escape;
    }

    void closesOnce()
    {
        QFETCH(CloseBy, closeBy);
        WidgetHost host;
        if (closeBy == CloseBy::Timer)
            Timings::forTests().successAutoCloseMs = 30;
        const QPointer<OverlayDialog> beneath = showErrorSnackBar(QStringLiteral("Beneath"));
        // Created after the dialog beneath is open, so it counts only closings from here on.
        QSignalSpy closings(&OverlayManager::instance(), &OverlayManager::dialogClosed);

        // A QCoro task starts running when called, so the card is already open on the next line;
        // the task itself ends only once the dialog has closed.
        QCoro::Task<void> shown = showSuccessDialog(QStringLiteral("Placed"), QStringLiteral("TGHU 123456-7 is in its slot."));
        QPointer<SuccessDialog> card = topSuccessCard();
        QVERIFY(card);
        QVERIFY(card->isVisible());
        switch (closeBy) {
        // No input is sent: the wait in runTask gives the timer its time to fire.
        case CloseBy::Timer:
            break;
        case CloseBy::Done:
            QTest::mouseClick(card->doneButton(), Qt::LeftButton);
            break;
        case CloseBy::TapOutside: {
            QWidget *barrier = OverlayDialog::containing(card);
            QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(5, 5));
            break;
        }
        case CloseBy::Escape:
            QTest::keyClick(OverlayDialog::containing(card), Qt::Key_Escape);
            break;
        }
        runTask(std::move(shown), 5000);
        // By now the card may be deleted or merely closed; both count.
        QVERIFY(!card || card->isClosed());
        QCOMPARE(closings.size(), 1);
        QVERIFY(beneath && !beneath->isClosing());
        QCOMPARE(OverlayManager::instance().openDialogs().size(), 1);
    }

    void timerStopsWhenClosedEarly()
    {
        WidgetHost host;
        QPointer<OverlayDialog> dialog = openSuccessDialog(QStringLiteral("Done early"), QStringLiteral("Closed by hand."));
        auto *card = qobject_cast<SuccessDialog *>(dialog->card());
        QVERIFY(card->isAutoClosePending());
        QTest::mouseClick(card->doneButton(), Qt::LeftButton);
        // `card` is a raw pointer used after its close, so keep waits out of these checks: a turn
        // of the event loop could delete the closed dialog.
        QVERIFY(card->isClosed());
        QVERIFY(!card->isAutoClosePending());
        // A second close does nothing.
        card->close();
        QVERIFY(dialog->isClosing());
    }

    void details_data()
    {
        QTest::addColumn<DetailRows>("details");
        QTest::newRow("none") << DetailRows{};
        QTest::newRow("two rows") << DetailRows{{QStringLiteral("Container"), QStringLiteral("TGHU 123456-7")},
                                                {QStringLiteral("Slot"), QStringLiteral("Bay 4 · Row 2 · Tier 1")}};
    }

    void details()
    {
        QFETCH(DetailRows, details);
        WidgetHost host;
        QPointer<OverlayDialog> dialog = openSuccessDialog(QStringLiteral("Placed"), QStringLiteral("Done."), details);
        auto *card = dialog->card();
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("successDialogTitle"))->text(), QStringLiteral("Placed"));
        QCOMPARE(card->findChild<QPushButton *>(QStringLiteral("successDialogDone"))->text(), QStringLiteral("Done"));
        auto *box = card->findChild<QWidget *>(QStringLiteral("successDialogDetails"));
        // Without details the box is not even created, rather than left empty.
        QCOMPARE(box != nullptr, !details.isEmpty());
        const auto labels = card->findChildren<QLabel *>(QStringLiteral("successDetailLabel"));
        const auto values = card->findChildren<QLabel *>(QStringLiteral("successDetailValue"));
        // The equal count also keeps labels.at(i) in range. Rows are matched by position, so the
        // card must create them in the order of `details`.
        QCOMPARE(labels.size(), details.size());
        for (qsizetype i = 0; i < details.size(); ++i) {
            QCOMPARE(labels.at(i)->text(), details.at(i).first);
            QCOMPARE(values.at(i)->text(), details.at(i).second);
        }
    }

    void checkProgress_data()
    {
        QTest::addColumn<qreal>("t");
        QTest::addColumn<bool>("partRing");
        QTest::addColumn<bool>("fullRing");
        QTest::addColumn<bool>("noTick");
        QTest::addColumn<bool>("fullTick");
        // The rows pin the overlap: the tick has not begun at 0.2 but is under way at 0.5, when
        // the ring is still unfinished. Both are complete at 1.
        QTest::newRow("start") << 0.0 << false << false << true << false;
        QTest::newRow("t = 0.2") << 0.2 << true << false << true << false;
        QTest::newRow("t = 0.5, both drawing") << 0.5 << true << false << false << false;
        QTest::newRow("t = 1") << 1.0 << false << true << false << true;
    }

    void checkProgress()
    {
        QFETCH(qreal, t);
        QFETCH(bool, partRing);
        QFETCH(bool, fullRing);
        QFETCH(bool, noTick);
        QFETCH(bool, fullTick);
        AnimatedCheck check(QColor(0x2E, 0x9E, 0x5B), 70);
        check.setProgress(t);
        const qreal ring = check.ringProgress();
        const qreal tick = check.tickProgress();
        // The bounds are strict, so at t = 1 a ring that stops a hair under 1 fails here even
        // though qFuzzyCompare accepts it.
        QCOMPARE(ring > 0 && ring < 1, partRing);
        QCOMPARE(qFuzzyCompare(ring, 1.0), fullRing);
        // qFuzzyCompare is no use against zero, hence the plain comparison for a tick not yet
        // begun.
        QCOMPARE(tick <= 0, noTick);
        QCOMPARE(qFuzzyCompare(tick, 1.0), fullTick);
    }
};

QTEST_MAIN(TestSuccessDialog)
#include "tst_success_dialog.moc"
