#pragma once

#include <QString>

#include <mutex>
#include <type_traits>

class QLibrary;

namespace yard {

// A C library that the program opens when one of its functions is first
// wanted, instead of having the loader map it and bind its symbols at every
// start. Each is declared, with the file names each platform's builds of it
// use, in cmake/YardLateParts.cmake; the library is looked for in the
// installed program's folder of late parts first, then where the system
// looks for libraries.
class LateLibrary
{
public:
    // The library the build declares as `name` ("jpeg", "zint"), one for the
    // process. An undeclared name gives a library that never loads.
    static LateLibrary &named(const char *name);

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

    // Loads the library now, if it is not loaded; false when it cannot be.
    bool load();
    // The file it was loaded from; empty while it is not loaded.
    QString loadedFrom() const;
    // What went wrong at the last failed look-up; empty when none failed.
    QString error() const;

private:
    explicit LateLibrary(QString name);
    bool loadLocked();
    void (*resolve(const char *name))();

    const QString m_name;
    mutable std::mutex m_mutex;
    QLibrary *m_library = nullptr;
    bool m_tried = false;
    QString m_error;
};

} // namespace yard
