#pragma once

#include <QByteArray>
#include <QString>

namespace yard {

// One camera of the PC as the platform lists it. Only the system name is
// shown; the device id tells the platform which device to open.
struct CameraDescription
{
    QString name;
    QByteArray deviceId;

    friend bool operator==(const CameraDescription &, const CameraDescription &) = default;
};

// The platform's six resolution presets, smallest first.
enum class ResolutionPreset { low, medium, high, veryHigh, ultraHigh, max };

// How a camera is opened.
struct CameraSettings
{
    ResolutionPreset preset = ResolutionPreset::high;
    int framesPerSecond = 30;
    bool enableAudio = false;
    // How long the camera may take to start before it counts as failed; its
    // owner gives it from the program's timings.
    int startTimeoutMs = 10000;
};

} // namespace yard
