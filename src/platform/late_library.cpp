#include "platform/late_library.h"

#include <QLibrary>

namespace yard {

LateLibrary::LateLibrary(QString fileName, QString version)
    : m_fileName(std::move(fileName))
    , m_version(std::move(version))
{
}

// The library stays loaded for the life of the process: code may still hold
// its functions.
LateLibrary::~LateLibrary() = default;

void (*LateLibrary::resolve(const char *name))()
{
    const std::lock_guard lock(m_mutex);
    if (!m_tried) {
        m_tried = true;
        auto *library = new QLibrary(m_fileName, m_version);
        if (library->load()) {
            m_library = library;
        } else {
            m_error = QStringLiteral("the library %1 (version %2) could not be loaded: %3")
                          .arg(m_fileName, m_version, library->errorString());
            delete library;
        }
    }
    if (!m_library)
        return nullptr;
    const QFunctionPointer found = m_library->resolve(name);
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
