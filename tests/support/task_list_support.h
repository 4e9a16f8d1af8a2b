#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <boost/json.hpp>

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

} // namespace yard::test
