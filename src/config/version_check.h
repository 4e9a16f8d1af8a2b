#pragma once

namespace yard {

// The periodic update check. Starting it runs the first check now and then
// one every 300 s; the manifest, the offer and the download come with the
// update check itself.
class VersionCheck
{
public:
    static void start();
    static bool started();
};

} // namespace yard
