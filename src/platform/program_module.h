#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>

namespace yard {

// The modules of the program: libraries of its own, loaded at their first use.
enum class ProgramModule {
    Camera,   // yard_camera: the cameras, through Qt Multimedia
    Keychain, // yard_keychain: the credential store
};

// Where a module may be: the file its environment variable names
// (YARD_CAMERA_MODULE, YARD_KEYCHAIN_MODULE), else the installed program's
// folder of late parts (cmake/YardLateParts.cmake), else where the build
// wrote it (for tests and tools run from the build tree).
QStringList programModuleCandidates(ProgramModule module);

// The path of `file` in the installed program's folder of late parts, which
// cmake/YardLateParts.cmake declares; empty without an application object.
QString lateFolderPath(const QString &file);

// The driver of the first candidate whose entry `entryName` gives one for
// `version`; that library is kept in `kept` until the program ends. None
// when no candidate loads, with every candidate's reason in `failure`.
template<typename Driver>
Driver *loadProgramModule(const QStringList &candidates, const char *entryName, int version,
                          std::unique_ptr<QLibrary> &kept, QString *failure)
{
    using Entry = Driver *(*)(int);
    QStringList reasons;
    for (const QString &candidate : candidates) {
        auto library = std::make_unique<QLibrary>(candidate);
        const auto entry = reinterpret_cast<Entry>(library->resolve(entryName));
        if (!entry) {
            reasons << library->errorString();
            continue;
        }
        if (Driver *driver = entry(version)) {
            kept = std::move(library);
            return driver;
        }
        reasons << QStringLiteral("%1 was built for another version of the program").arg(library->fileName());
    }
    *failure = reasons.join(QStringLiteral("; "));
    return nullptr;
}

// The module's side of the entry: its one driver, for the `version` it was
// built for and for no other (the loader then says so).
template<typename Driver>
Driver *moduleDriver(int asked, int built)
{
    if (asked != built)
        return nullptr;
    static Driver driver;
    return &driver;
}

} // namespace yard
