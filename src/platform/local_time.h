#pragma once

namespace yard {

// Local-time conversions are frequent (every date of every reply). On Linux
// without TZ, the C library looks at /etc/localtime again for each one;
// naming the same file in TZ lets it keep the zone it has read. A zone
// changed while the application runs is then seen at the next start.
// Does nothing when TZ is set, and nothing on Windows.
void keepLocalTimeZoneLoaded();

} // namespace yard
