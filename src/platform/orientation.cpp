/*
 * Looks the user32.dll function up by name at run time, so that the program still starts on a
 * Windows without it, where the request is skipped.
 */
#include "platform/orientation.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace yard::orientation {

void allowLandscapeOnly()
{
#ifdef Q_OS_WIN
    using SetPreferences = BOOL(WINAPI *)(ORIENTATION_PREFERENCE);
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll")) {
        if (auto set = reinterpret_cast<SetPreferences>(GetProcAddress(user32, "SetDisplayAutoRotationPreferences")))
            set(static_cast<ORIENTATION_PREFERENCE>(ORIENTATION_PREFERENCE_LANDSCAPE | ORIENTATION_PREFERENCE_LANDSCAPE_FLIPPED));
    }
#endif
}

} // namespace yard::orientation
