/*
 * Loads the declared late libraries, then the camera and keychain modules, and carries on after a
 * failure so that the report covers each part. The libraries are looked up by name through
 * LateLibrary, while loadModule() holds the modules in static handles.
 */
#include "app/late_parts.h"

#include "platform/camera_driver.h"
#include "platform/keychain_driver.h"
#include "platform/late_library.h"
#include "platform/program_module.h"

#include <yard_late_parts.h>

#include <QLibrary>

#include <memory>

namespace yard {

namespace {

template<typename Driver>
bool loadModule(const char *name, ProgramModule module, const char *entry, int version, QStringList *report)
{
    // Kept loaded, as the program keeps its modules once it has used them.
    static std::unique_ptr<QLibrary> kept[2];
    // A static in a template exists once per Driver type, so each instantiation has its own array
    // and uses the slot of its module.
    std::unique_ptr<QLibrary> &library = kept[module == ProgramModule::Camera ? 0 : 1];
    QString reasons;
    // A module kept from an earlier call skips the load, and the report then names its file again.
    const bool loaded = library || loadProgramModule<Driver>(programModuleCandidates(module), entry, version, library, &reasons);
    if (report)
        *report << (loaded ? QStringLiteral("%1: %2").arg(QLatin1String(name), library->fileName())
                           : QStringLiteral("%1: missing: %2").arg(QLatin1String(name), reasons));
    return loaded;
}

} // namespace

bool loadLateParts(QStringList *report)
{
    bool all = true;
    for (const late_parts::Library &declared : late_parts::kLibraries) {
        LateLibrary &library = LateLibrary::named(declared.name);
        const bool loaded = library.load();
        if (report)
            *report << (loaded ? QStringLiteral("%1: %2").arg(QLatin1String(declared.name), library.loadedFrom())
                               : QStringLiteral("%1: missing: %2").arg(QLatin1String(declared.name), library.error()));
        all = all && loaded;
    }
    // The call stands left of && so that it runs even when all is already false.
    all = loadModule<CameraDriver>("yard_camera", ProgramModule::Camera, kCameraDriverEntry, kCameraDriverVersion, report)
          && all;
    all = loadModule<KeychainDriver>("yard_keychain", ProgramModule::Keychain, kKeychainDriverEntry,
                                     kKeychainDriverVersion, report)
          && all;
    return all;
}

} // namespace yard
