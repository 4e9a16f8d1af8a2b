#pragma once

// TappableBox moved to the chrome (widgets/chrome/tappable_box.h), below
// the buttons built from it; this name stays for the files that still
// include it here.
#include "widgets/chrome/tappable_box.h"
