#pragma once

#include <QString>

#include <mutex>
#include <type_traits>

class QLibrary;

namespace yard {

// A C library that the program opens when one of its functions is first
// wanted, instead of having the loader map it and bind its symbols at every
// start. `fileName` and `version` are as QLibrary takes them ("zint", "2.11"
// opens libzint.so.2.11 on Linux and zint.dll on Windows).
class LateLibrary
{
public:
    LateLibrary(QString fileName, QString version);
    ~LateLibrary();
    LateLibrary(const LateLibrary &) = delete;
    LateLibrary &operator=(const LateLibrary &) = delete;

    // The function `name`, loading the library on the first call; null when
    // the library or the function is missing, and error() then says which and
    // why. Safe to call from any thread.
    template<typename Function>
    Function *function(const char *name)
    {
        return reinterpret_cast<Function *>(resolve(name));
    }

    // Sets `pointer` to the function `name`, as function() finds it; false
    // when it is missing.
    template<typename Pointer>
    bool bind(Pointer &pointer, const char *name)
    {
        pointer = function<std::remove_pointer_t<Pointer>>(name);
        return pointer != nullptr;
    }

    // What went wrong at the last failed look-up; empty when none failed.
    QString error() const;

private:
    void (*resolve(const char *name))();

    const QString m_fileName;
    const QString m_version;
    mutable std::mutex m_mutex;
    QLibrary *m_library = nullptr;
    bool m_tried = false;
    QString m_error;
};

} // namespace yard
