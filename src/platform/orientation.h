#pragma once

namespace yard::orientation {

// Asks the system to allow only the two landscape orientations. Tablets
// running Windows honour it; elsewhere it does nothing.
void allowLandscapeOnly();

} // namespace yard::orientation
