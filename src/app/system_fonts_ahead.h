#pragma once

#include <functional>
#include <future>
#include <thread>

namespace yard {

// Reads the system's font configuration on a thread of its own while the
// application object and the rest of the start come up. Where fonts are found
// through fontconfig, its first use parses the configuration files and lists
// the installed faces, which costs about as much as building the first
// screen; the first bundled face the theme registers would otherwise pay it on
// the UI thread. Elsewhere there is nothing to read.
//
// main() starts it first thing. then() hands the thread more font work to
// do once the configuration is read (what needs the application object, made
// meanwhile); a second call is ignored. wait() returns once all of it is
// done, and comes before the first use of a font. The destructor waits too.
// With the trick "fonts-ahead" switched off (platform/tricks.h) no thread
// starts, and wait() does the work handed over itself.
class SystemFontsAhead
{
public:
    SystemFontsAhead();
    ~SystemFontsAhead();
    SystemFontsAhead(const SystemFontsAhead &) = delete;
    SystemFontsAhead &operator=(const SystemFontsAhead &) = delete;

    void then(std::function<void()> work);
    void wait();

private:
    std::promise<std::function<void()>> m_next;
    bool m_handedOver = false;
    std::function<void()> m_here;
    std::thread m_reader;
};

} // namespace yard
