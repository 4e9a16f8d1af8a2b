/*
 * Reads the computer's host name and product name through QSysInfo, on Windows builds only.
 */
#include "platform/device_info.h"

#include <QSysInfo>

namespace yard {

std::optional<WindowsDeviceInfo> readWindowsDeviceInfo()
{
#ifdef Q_OS_WIN
    return WindowsDeviceInfo{QSysInfo::machineHostName(), QSysInfo::prettyProductName()};
#else
    return std::nullopt;
#endif
}

} // namespace yard
