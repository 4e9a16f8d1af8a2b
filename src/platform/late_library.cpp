/*
 * Opens C libraries at first use and hands out their functions. named() keeps one object per name;
 * load() and resolve() take that object's mutex and go through loadLocked(), which searches for
 * the files a single time. The outcome, an open library or an error text, is shared by the calls
 * that follow.
 */
#include "platform/late_library.h"

#include "platform/program_module.h"

#include <yard_late_parts.h>

#include <QLibrary>
#include <QStringList>

#include <map>

namespace yard {

LateLibrary &LateLibrary::named(const char *name)
{
    static std::mutex lock;
    static std::map<QString, LateLibrary *> libraries;
    const std::lock_guard guard(lock);
    const QString key = QString::fromLatin1(name);
    // operator[] adds a null pointer for a new name, and the reference lets the lines below fill
    // that same entry. The objects are not deleted, so references given out stay valid.
    LateLibrary *&library = libraries[key];
    if (!library)
        library = new LateLibrary(key);
    return *library;
}

LateLibrary::LateLibrary(QString name)
    : m_name(std::move(name))
{
}

// The library stays loaded for the life of the process: code may still hold
// its functions.
LateLibrary::~LateLibrary() = default;

bool LateLibrary::loadLocked()
{
    // A failed try is final: later calls return false at once, with the first reason still in
    // m_error.
    if (m_tried)
        return m_library != nullptr;
    m_tried = true;
    QStringList files;
    for (const late_parts::Library &declared : late_parts::kLibraries) {
        if (m_name == QLatin1String(declared.name)) {
            for (const char *const *file = declared.files; *file; ++file)
                files << QString::fromLatin1(*file);
        }
    }
    if (files.isEmpty()) {
        m_error = QStringLiteral("the library %1 could not be loaded: the build declares no such library").arg(m_name);
        return false;
    }
    // The installed program's own copy first, then the system's.
    QStringList candidates;
    for (const QString &file : files)
        candidates << lateFolderPath(file);
    // Without an application object lateFolderPath() gives empty strings; they are dropped so that
    // only the plain file names are tried.
    candidates.removeAll(QString());
    candidates << files;
    QStringList reasons;
    for (const QString &candidate : candidates) {
        auto *library = new QLibrary(candidate);
        if (library->load()) {
            m_library = library;
            m_error.clear();
            return true;
        }
        reasons << library->errorString();
        delete library;
    }
    m_error = QStringLiteral("the library %1 could not be loaded: %2").arg(m_name, reasons.join(QStringLiteral("; ")));
    return false;
}

bool LateLibrary::load()
{
    const std::lock_guard lock(m_mutex);
    return loadLocked();
}

QString LateLibrary::loadedFrom() const
{
    const std::lock_guard lock(m_mutex);
    return m_library ? m_library->fileName() : QString();
}

void (*LateLibrary::resolve(const char *name))()
{
    const std::lock_guard lock(m_mutex);
    if (!loadLocked())
        return nullptr;
    const QFunctionPointer found = m_library->resolve(name);
    // A later look-up that succeeds does not clear this text.
    if (!found)
        m_error = QStringLiteral("the library %1 has no function %2: %3")
                      .arg(m_library->fileName(), QString::fromLatin1(name), m_library->errorString());
    return found;
}

QString LateLibrary::error() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

} // namespace yard
