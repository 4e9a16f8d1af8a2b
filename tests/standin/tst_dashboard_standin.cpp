// The stand-in's day for the dashboard and the Inventory: the application's
// own controller loads all four lists from it after a real sign-in, and the
// packaging search filters by customer.

#include "standin_fixture.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "widgets/dashboard/complete_third_party_check.h"
#include "widgets/dashboard/print_shortcuts.h"
#include "utils/timings.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using namespace yard;
using namespace yard::test;

class TestDashboardStandin : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Members are destroyed in reverse order, which would take the server before the application;
    // cleanup resets them explicitly the other way round.
    std::unique_ptr<standin::StandinServer> m_server;

private Q_SLOTS:
    void init()
    {
        m_app = std::make_unique<AppFixture>();
        m_server = startQuietStandin(QStringLiteral("dashboard-pw"));
        QVERIFY(m_server);
        useStandin(*m_server);
        QVERIFY(!signInAtStandin(*m_app, *m_server, QStringLiteral("dashboard-pw")).isEmpty());
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        DashboardController::to().resetForSignOut();
    }
    void cleanup()
    {
        AppFixture::closeOverlays();
        m_app.reset();
        m_server.reset();
        qunsetenv("YARD_API_BASE_URL");
    }

    void aDayForEveryPanel()
    {
        DashboardController &c = DashboardController::to();
        // This single call has to fill all four lists checked below.
        QCOMPARE(runTask(c.fetchDashboardData()), QString());
        QVERIFY(c.scheduleEquipment.value().data.size() >= 3);
        QVERIFY(!c.calledNotAssigned.value().data.empty());
        QVERIFY(!c.thirdPartyInspections.value().data.empty());
        QVERIFY(!c.packagingAlerts.value().data.empty());
    }

    void packagingSearchFiltersByCustomer()
    {
        DashboardController &c = DashboardController::to();
        // The blanks and the lower case are deliberate: " harbor " must still find Harbor
        // Polymers, so the search trims the text, ignores case and accepts part of a name.
        c.packagingSearchText = QStringLiteral(" harbor ");
        QVERIFY(runTask(c.fetchPackagingAlerts()));
        QCOMPARE(c.packagingAlerts.value().data.size(), std::size_t(1));
        QCOMPARE(*c.packagingAlerts.value().data.front().owner, QStringLiteral("Harbor Polymers"));
    }

    // A completed third party inspection is recorded: the reload after the
    // save shows the equipment completed, and the other equipment as before.
    void completedThirdPartyInspectionShowsCompleted()
    {
        DashboardController &c = DashboardController::to();
        QVERIFY(runTask(c.fetchThirdPartyInspections()));
        // A copy, because the save reloads the controller's list while the dialog, the iterator
        // below and the last check still need the old request.
        const ThirdPartyInspectionData request = c.thirdPartyInspections.value().data.front();
        const auto pending = std::find_if(request.equipmentList.begin(), request.equipmentList.end(),
                                          [](const InspectionEquipment &e) { return !e.inspectionStatus; });
        QVERIFY(pending != request.equipmentList.end());
        const QString id = *pending->equipmentId;
        auto status = [&c](const QString &equipmentId) {
            for (const auto &r : c.thirdPartyInspections.value().data)
                for (const auto &e : r.equipmentList)
                    if (e.equipmentId == equipmentId)
                        return e.inspectionStatus.value_or(QStringLiteral("<none>"));
            return QStringLiteral("<missing>");
        };
        const QString firstStatus = status(*request.equipmentList.front().equipmentId);

        CompleteThirdPartyCheck dialog(*pending, request);
        // The field is found by its object name; findChild returns null when the dialog names it
        // differently.
        dialog.findChild<QLineEdit *>(QStringLiteral("thirdPartyCheckInspector"))->setText(QStringLiteral("Ann Roe"));
        dialog.toggleConfirmed();
        QVERIFY(runTask(dialog.save()));
        QCOMPARE(status(id), QStringLiteral("Completed"));
        // When the first equipment is the one just completed, its status was meant to change and
        // there is nothing to compare.
        if (request.equipmentList.front().equipmentId != id)
            QCOMPARE(status(*request.equipmentList.front().equipmentId), firstStatus);
    }

    // The schedule's Labels shortcut for a unit that needs labels opens a
    // list that holds that unit.
    void labelsShortcutListsTheUnit()
    {
        DashboardController &c = DashboardController::to();
        QVERIFY(runTask(c.fetchScheduleEquipment()));
        const auto &units = c.scheduleEquipment.value().data;
        const auto unit = std::find_if(units.begin(), units.end(), [](const auto &u) { return u.labelRequired(); });
        QVERIFY(unit != units.end());
        const QString number = *unit->equipmentNumber;
        if (!Registry::instance().find<TaskListController>())
            Registry::instance().put(std::make_unique<TaskListController>(), true);
        TaskListController &tasks = TaskListController::to();
        // Lets the controller's own loading finish first, so that it does not mix with the search
        // the shortcut starts.
        QTRY_VERIFY(!tasks.anyBusy());
        const int delay = Timings::current().printSearchDelayMs;
        Timings::forTests().printSearchDelayMs = 0;
        // Restores the delay even when a failed check returns early; otherwise the zero would stay
        // for later cases in this process.
        const auto restore = qScopeGuard([delay] { Timings::forTests().printSearchDelayMs = delay; });

        showInboundPrintDialog(*unit, [] { return new QWidget; }, QSize(1280, 800));
        auto listed = [&tasks, &number] {
            for (const auto &row : tasks.inboundPrint.rows())
                if (row.equipmentNumber == number)
                    return true;
            return false;
        };
        // The dialog call hands back no task to wait for, so the rows are polled until the unit
        // turns up. The failure text is checked only after the list is idle.
        QTRY_VERIFY(listed());
        QVERIFY(!tasks.inboundPrint.isBusy());
        QCOMPARE(tasks.inboundPrint.failure(), QString());
    }
};

QTEST_MAIN(TestDashboardStandin)
#include "tst_dashboard_standin.moc"
