/*
 * Awaits a dialog's save, closes the dialog afterwards and passes on whether the save was taken;
 * an exception from the save skips the close and reaches the awaiting caller.
 */
#include "widgets/buttons/closing_save.h"

#include "utils/clock.h"
#include "widgets/overlays/overlay_manager.h"

namespace yard {

QCoro::Task<bool> closeWhenTaken(QPointer<OverlayDialog> dialog, QCoro::Task<bool> save)
{
    const bool taken = co_await std::move(save);
    if (taken)
        OverlayManager::instance().closeDialog(dialog);
    co_return taken;
}

QCoro::Task<bool> closeWhenDone(QPointer<OverlayDialog> dialog, QCoro::Task<SaveResult> save, int pauseMs)
{
    const SaveResult result = co_await std::move(save);
    // formDone decides the close while taken is only the answer, so the two may differ.
    if (result.formDone) {
        if (pauseMs > 0) {
            auto pause = Clock::pause(pauseMs);
            co_await std::move(pause);
        }
        OverlayManager::instance().closeDialog(dialog);
    }
    co_return result.taken;
}

} // namespace yard
