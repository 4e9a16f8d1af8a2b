#pragma once

#include <QString>

#include <optional>

namespace yard {

// What Windows tells about the computer; none on other systems.
struct WindowsDeviceInfo
{
    QString computerName;
    QString productName;
};

std::optional<WindowsDeviceInfo> readWindowsDeviceInfo();

} // namespace yard
