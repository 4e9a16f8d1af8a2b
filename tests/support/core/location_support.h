#pragma once

namespace yard::test {

// Installs, unless a test installed its own, a geolocation whose position
// never arrives: the current yard stays the restored one, nothing is stored
// and no warning shows. For tests of other areas, whose machines have no
// position source.
void installQuietGeolocation();

} // namespace yard::test
