#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>

#include <memory>

namespace yard {

// Where a module of the program (a library of its own, loaded at its first
// use) may be: the file `environmentVariable` names, else `baseName` beside
// the program, else `buildPath` (where the build wrote it, for tests and
// tools run from the build tree).
QStringList programModuleCandidates(const char *environmentVariable, const QString &baseName, const char *buildPath);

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
