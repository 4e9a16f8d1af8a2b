#pragma once

#include "platform/camera.h"

namespace yard {

// The system's file-open dialog over the active window; completes with the
// chosen file, or nothing when the operator cancels or the window goes.
class SystemPicturePicker final : public PicturePicker
{
public:
    QCoro::Task<std::optional<QString>> pickFile(FileTypeGroup group) override;
};

} // namespace yard
