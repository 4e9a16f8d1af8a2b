/*
 * Starts the scale address from the settings' default when constructed.
 */
#include "controller/scale_controller.h"

#include "config/settings.h"

namespace yard {

ScaleController::ScaleController()
{
    scaleIp = Settings::instance().defaultScaleAddress;
}

} // namespace yard
