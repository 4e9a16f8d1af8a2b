#include "widgets_support.h"

#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "utils/timings.h"

#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotimer.h>

#include <memory>

using namespace yard;
using namespace yard::test;

namespace {

enum class Outcome { Completes, Refused, Throws };

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestAnimatedButton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Timings::forTests().buttonFaceChangeMs = 0;
        setLaunchFailureHook([this](const QString &, const QString &error) { m_escaped.append(error); });
    }

    void init()
    {
        m_escaped.clear();
        Timings::forTests().buttonResultHoldMs = -1;
        Timings::forTests().buttonSuccessHoldMs = 2000;
        Timings::forTests().buttonFailureHoldMs = 4000;
    }

    // How the action ends decides the face and how long it stays.
    void outcome_data()
    {
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<AnimatedButton::State>("face");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("holdIsFailure");
        QTest::addColumn<bool>("escapes");
        QTest::newRow("completes") << Outcome::Completes << AnimatedButton::State::Success
                                   << QStringLiteral("SUCCESS") << false << false;
        QTest::newRow("refused locally or by the server")
            << Outcome::Refused << AnimatedButton::State::Error << QStringLiteral("FAILED") << true << false;
        QTest::newRow("throws") << Outcome::Throws << AnimatedButton::State::Error << QStringLiteral("FAILED")
                                << true << true;
    }

    void outcome()
    {
        QFETCH(Outcome, outcome);
        QFETCH(AnimatedButton::State, face);
        QFETCH(QString, text);
        QFETCH(bool, holdIsFailure);
        QFETCH(bool, escapes);

        WidgetHost host;
        auto *button = new AnimatedButton(QStringLiteral("Save"));
        host.setBody(button);
        Gate gate;
        int runs = 0;
        button->setAction([&]() -> QCoro::Task<bool> {
            ++runs;
            co_await gate.wait();
            if (outcome == Outcome::Throws)
                throw std::runtime_error("save failed");
            co_return outcome == Outcome::Completes;
        });
        // The face is held long enough to look at; the test lets it go itself.
        Timings::forTests().buttonSuccessHoldMs = holdIsFailure ? 600000 : 40;
        Timings::forTests().buttonFailureHoldMs = holdIsFailure ? 40 : 600000;
        // Each face as it is entered, with its text; the short hold may end
        // before a poll would see the face, so it is looked at as it comes.
        QList<QPair<AnimatedButton::State, QString>> faces;
        int runsAfterTapOnFace = -1;
        connect(button, &AnimatedButton::stateChanged, button, [&](AnimatedButton::State state) {
            faces.append({state, button->text()});
            if (state == face) {
                // Not idle: a tap does nothing.
                QTest::mouseClick(button, Qt::LeftButton);
                runsAfterTapOnFace = runs;
            }
        });

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(button->state(), AnimatedButton::State::Loading);
        // Taps while it runs start nothing.
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(runs, 1);

        gate.open();
        // The hold of this outcome (short here) brings it back; the other
        // outcome's hold is far away.
        QTRY_COMPARE(faces.size(), 3);
        QCOMPARE(faces.at(1).first, face);
        QCOMPARE(faces.at(1).second, text);
        QCOMPARE(runsAfterTapOnFace, 1);
        QCOMPARE(faces.at(2).first, AnimatedButton::State::Idle);
        QCOMPARE(button->state(), AnimatedButton::State::Idle);
        QCOMPARE(button->text(), QStringLiteral("Save"));
        QCOMPARE(m_escaped.size(), escapes ? 1 : 0);
    }

    void holdsAreTheirOwn()
    {
        QCOMPARE(Timings::current().buttonSuccessHoldMs, 2000);
        QCOMPARE(Timings::current().buttonFailureHoldMs, 4000);
    }

    void buttonGoneWhileRunning()
    {
        WidgetHost host;
        auto *button = new AnimatedButton(QStringLiteral("Save"));
        host.setBody(button);
        Gate gate;
        button->setAction([&]() -> QCoro::Task<bool> {
            co_await gate.wait();
            co_return true;
        });
        QTest::mouseClick(button, Qt::LeftButton);
        delete button;
        gate.open();
        QTRY_COMPARE(gate.waiting, 0);
        QVERIFY(m_escaped.isEmpty());
    }

private:
    QStringList m_escaped;
};

QTEST_MAIN(TestAnimatedButton)
#include "tst_animated_button.moc"
