#pragma once

namespace yard {

// What a command answers the form that asked for it. The form closes
// itself on `formDone`; the command has told the operator whatever there
// was to tell.
struct SaveResult
{
    // The server took everything that was sent.
    bool taken = false;
    // The form has done its part: what it sent was taken, or the work went
    // on elsewhere (a confirmation opening in its place).
    bool formDone = false;

    static SaveResult refused() { return {}; }
    static SaveResult done() { return {true, true}; }

    explicit operator bool() const { return taken; }
};

} // namespace yard
