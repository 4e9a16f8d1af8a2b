#pragma once

namespace yard::test {

class FakeBackend;

// Answers the two lists the Planning section loads as the shell first opens
// (the ocean bookings and the distribution plans) with empty pages.
void answerPlanningListsEmpty(FakeBackend &backend);

} // namespace yard::test
