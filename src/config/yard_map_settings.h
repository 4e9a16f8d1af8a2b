#pragma once

#include <QString>

namespace yard {

// The address of the live 3D yard map page, opened in the browser by the
// Yard Placement section: the key yardMapping/threeDUrl of the settings
// file, or YARD_THREE_D_YARD_MAP_URL; empty when neither is set.
QString threeDYardMapUrl();

} // namespace yard
