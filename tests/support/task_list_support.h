#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <boost/json.hpp>

namespace yard {
class TabPanel;
class TaskGridPage;
class TaskListController;
} // namespace yard

namespace yard::test {

// Rows as the task-list endpoints send them; `n` makes each one distinct.
boost::json::object inboundRowJson(int n);
boost::json::object storageRowJson(int n);
boost::json::object temporaryRowJson(int n);

// A reply envelope around rows first .. first+count-1 made by `row`.
QByteArray pageJson(boost::json::object (*row)(int), int first, int count);

// Answers the day's lists that the shell starts after sign-in with empty
// pages, for tests about something else.
void answerTaskListsEmpty(class FakeBackend &backend);

// Registers the day's lists as after sign-in (and a user's controller when
// none is registered); waits until their start-up loads have ended, then
// forgets the requests. The back end answers the lists as the test set up.
TaskListController &registerTaskLists(FakeBackend &backend);

// True once no list load is running (none is left to answer a torn-down
// client); at once when no lists are registered.
bool waitTaskListsIdle();

// A screen of task cards opened full-size on `window`.
template<class Screen>
Screen *openTaskScreen(QWidget *window)
{
    auto *screen = new Screen(window);
    screen->setGeometry(0, 0, 1280, 800);
    screen->show();
    return screen;
}

// The card page of tab `index` of a tab panel, built.
TaskGridPage *tabPage(TabPanel *tabs, int index);

} // namespace yard::test
