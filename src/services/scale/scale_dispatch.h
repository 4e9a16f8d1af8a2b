#pragma once

#include "model/scale/scale_entry.h"
#include "services/scale/scale_service.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

struct ScaleCommandOptions
{
    // A weight indicator takes a tare preset only where the caller allows it
    // ("SETTARE:n"); elsewhere a preset tare fails as unsupported.
    bool allowZmCustomTare = false;
    // The command is a container number ("CONTAINERID:" on an indicator).
    bool isContainerId = false;
    std::optional<qint64> preset;
    // Wait for the indicator's reply window (gateways always answer).
    bool waitResponse = true;
};

// The text that goes to the scale for a command, or a ScaleLinkError of kind
// Unsupported for a preset tare an indicator may not take here.
QString scaleCommandText(const ScaleEntry &entry, const QString &command, const ScaleCommandOptions &options);

// Sends one command to one scale on a link of its own, disposed of whatever
// the outcome. Gives the indicator's reply text or the gateway's reply as
// JSON text; throws ScaleLinkError or ServiceError.
QCoro::Task<QString> dispatchScaleCommand(ScaleEntry entry, QString command, ScaleCommandOptions options);

// One reading of the scale on a link of its own. Throws like the links.
QCoro::Task<ScaleData> readScale(ScaleEntry entry);

// A container number the scales may be sent: letters and digits only, 4 to
// 15 characters, and no command word (TARE, ZERO, PRINT, SETTARE,
// CONTAINERID, in any case).
bool isValidContainerNumber(const QString &number);

} // namespace yard
