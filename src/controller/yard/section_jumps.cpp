#include "controller/yard/section_jumps.h"

#include "controller/yard/yard_controller.h"

#include <QDebug>

#include <utility>

namespace yard::section_jumps {

QCoro::Task<bool> toYardRecord(QString number, std::function<void()> leaving, SidebarController::ScreenFactory record)
{
    // Where the operator is: the section and the screen on top of it (a
    // screen's id is its own, so the same top means the same stack).
    const auto shown = [] {
        const SidebarController &shell = SidebarController::to();
        return std::pair(shell.selectedIndex.value(), shell.topScreenId());
    };
    const auto asked = shown();
    auto selecting = YardController::to().selectEquipmentByNumber(number);
    if (!co_await std::move(selecting))
        co_return false;
    if (leaving)
        leaving();
    // The operator may have moved on while the inventory loaded.
    if (shown() != asked || !record) {
        qInfo().noquote() << "Yard jump: the screen that asked is no longer shown; the yard record of" << number
                          << "is not opened";
        co_return false;
    }
    SidebarController::to().pushScreen(std::move(record));
    co_return true;
}

void toYardBookingSearch(const QString &bookingNumber)
{
    auto &yard = YardController::to();
    yard.bookingRefController = bookingNumber;
    yard.onSearchChangedInbound(bookingNumber);
    SidebarController::to().selectedIndex = SidebarController::kYardSection;
}

} // namespace yard::section_jumps
