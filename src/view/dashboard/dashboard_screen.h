#pragma once

#include <QDateTime>
#include <QPropertyNotifier>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QBoxLayout;
class QLabel;
class QTimer;

namespace yard {

class CalledNotAssignedWidget;
class DashboardController;
class RefreshableList;
class ScheduleEquipmentWidget;
class ThirdPartyInspectionWidget;
class VersionInfoWidget;

// The Dashboard section: the info bar, the greeting (which follows the clock
// through the day) with the schedule day,
// the schedule table and the two side panels. It loads the four lists after
// its first frame and on pull-to-refresh; every failure shows in its panel
// and in one error popup.
class DashboardScreen : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget *parent = nullptr);

    // Null until the turn after the screen is built.
    ScheduleEquipmentWidget *schedule() const { return m_schedule; }
    RefreshableList *list() const { return m_list; }
    VersionInfoWidget *infoBar() const { return m_info; }
    // Loads the four lists; with `announce`, a full success shows the
    // success snackbar.
    QCoro::Task<void> _refreshData(bool announce);
    void _selectScheduleDate();
    QString greetingText() const;

    // The clock the greeting follows (tests set their own).
    static std::function<QDateTime()> clock;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void relayout();
    void redrawWelcome();
    void scheduleGreeting();
    void buildSchedule(QWidget *holder);

    DashboardController &m_controller;
    RefreshableList *m_list;
    VersionInfoWidget *m_info;
    QLabel *m_greeting;
    QLabel *m_greetingIcon;
    QLabel *m_dateChip;
    // Made in the turns after the screen, one a turn.
    ScheduleEquipmentWidget *m_schedule = nullptr;
    ThirdPartyInspectionWidget *m_thirdParty = nullptr;
    CalledNotAssignedWidget *m_called = nullptr;
    QBoxLayout *m_panels;
    QPropertyNotifier m_dateNotifier;
    QTimer *m_greetingTimer;
    bool m_loadedOnce = false;
};

} // namespace yard
