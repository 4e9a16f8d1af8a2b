#pragma once

#include <thread>

namespace yard {

// Reads the system's font configuration on a thread of its own while the
// application object and the rest of the start come up. Where fonts are found
// through fontconfig, its first use parses the configuration files and lists
// the installed faces, which costs about as much as building the first
// screen; the first bundled face the theme registers would otherwise pay it on
// the UI thread. Elsewhere it does nothing.
//
// main() starts it first thing; wait() returns once the configuration is
// read, and comes before the first use of a font. The destructor waits too.
class SystemFontsAhead
{
public:
    SystemFontsAhead();
    ~SystemFontsAhead();
    SystemFontsAhead(const SystemFontsAhead &) = delete;
    SystemFontsAhead &operator=(const SystemFontsAhead &) = delete;

    void wait();

private:
    std::thread m_reader;
};

} // namespace yard
