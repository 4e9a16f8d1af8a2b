#pragma once

#include <memory>

namespace yard::standin {
class StandinServer;
}

namespace yard::screenshots {

// A stand-in of the shots' own, quiet, signed in with the shots' password:
// its stores are what a section's shots show. `listening` also serves it on
// a free loopback port, for shots whose screens fetch over the network; a
// port that cannot be had gives no server.
std::unique_ptr<standin::StandinServer> makeShotsStandin(bool listening = false);

} // namespace yard::screenshots
