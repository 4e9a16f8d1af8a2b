#pragma once

namespace yard {

// Every delay, period, time-out and gesture distance the program waits for
// or measures, in one table that tests shorten. The program reads
// Timings::current(); a test changes Timings::forTests(), or holds a
// TimingsOverride, which puts the table back as it was when it ends. The
// clock (utils/clock.h) tells when a span has passed; this table says how
// long the span is.
struct Timings
{
    // --- REST calls ----------------------------------------------------------
    // A reply of the API that has not arrived whole this long after its
    // request was sent fails as a time-out, however its bytes trickle in.
    int restReplyDeadlineMs = 300'000;
    // The REST client's connect and receive time-outs (no byte for this long).
    int restConnectTimeoutMs = 300'000;
    int restReceiveTimeoutMs = 300'000;

    // --- The store file -------------------------------------------------------
    // How long a write waits for another copy of the application that is
    // writing the same store file; a lock left by a copy that died is taken
    // over after the stale time.
    int storeLockWaitMs = 5000;
    int storeStaleLockMs = 10000;

    // --- Crash reports -------------------------------------------------------
    // How long a report of a failed call suppresses its repeats.
    int crashReportThrottleMs = 30'000;

    // --- Devices and connectivity --------------------------------------------
    // A probe that has not answered after this long counts as unreachable.
    int deviceProbeTimeoutMs = 5000;
    // Between probes while offline.
    int reprobeIntervalMs = 10000;
    // The fade between a screen and the offline page.
    int connectivityFadeMs = 300;
    // How long "Connection Restored" stays.
    int connectionRestoredNoticeMs = 2000;

    // --- Sign-in and the shell -----------------------------------------------
    // How long "Sign In" waits before the request.
    int signInDelayMs = 1000;
    // A successful sign-in opens "/home" this much later.
    int homeDelayMs = 1000;
    // The first check for a new version, after the start.
    int versionCheckFirstDelayMs = 2000;
    // The fade between two screens of the shell.
    int shellFadeMs = 300;
    // How long one turn of taking the old screen's picture may work before
    // it lets the event loop run.
    int shellPictureSliceMs = 4;
    // How long one turn of the event loop hands the placement channel's
    // waiting events on.
    int placementInboxSliceMs = 4;
    // How long after a change of screen has come to rest (its fade over) the
    // memory it freed is given back to the system.
    int shellRestMs = 2000;
    // How long the shell's snack bar stays.
    int shellSnackMs = 4000;
    // How long after an "Away" result its popup shows.
    int awayPopupDelayMs = 1000;
    // Sign-out: the farewell before "/login".
    int signOutFarewellMs = 1000;
    // The token check: with no reply by then, the stored token decides.
    int tokenCheckTimeoutMs = 30000;
    // The sign-out request: with no reply by then, the operator is signed out here.
    int logoutTimeoutMs = 10000;

    // --- Searches ------------------------------------------------------------
    // The search timers of the three task lists.
    int taskSearchDelayMs = 0;
    // The search timers of the two print-job lists.
    int printSearchDelayMs = 300;
    // The container and transaction searches of the transload workspace.
    int transloadSearchDebounceMs = 0;
    // The cleaning log's "From" search.
    int fromEquipmentSearchDebounceMs = 400;
    // The searches of Planning.
    int planningSearchDelayMs = 500;
    // The in-transit search of the Yard section.
    int inTransitSearchDelayMs = 300;
    // The container suggestions of a new placement, after the last key.
    int placementSuggestDelayMs = 350;
    // How long after Yard Placement is first shown its Find Placements pane
    // (hidden until its tab is chosen) is built: once the shell's change of
    // screen (the pictures and the fade) is over, so that the building does
    // not fall in one of the change's busy turns.
    int placementFindPaneMs = 400;
    // The packaging search of the dashboard.
    int packagingSearchDelayMs = 300;
    // The Schedule section's search.
    int scheduleSearchDelayMs = 300;
    // The street-turn filters: page 1 reloads this long after the last edit.
    int streetTurnFilterDelayMs = 400;

    // --- Rail spotting ---------------------------------------------------------
    // The railcar actions: before a progress dialog closes after its
    // success, before a refusal is shown, and how long "Release completed!"
    // stays.
    int railActionDonePauseMs = 500;
    int railActionRefusalPauseMs = 300;
    int railActionCompletedShowMs = 900;
    // How long the switch-delivery lock waits for the newest spotting report
    // before it lets the delivery go ahead.
    int switchDeliveryLockCheckTimeoutMs = 15'000;
    // The railcar picker's search: page 1 reloads this long after the last key.
    int railcarPickerSearchDelayMs = 300;

    // --- Scanning ------------------------------------------------------------
    // The quiet time that ends a scan.
    int scanDebounceMs = 500;
    // How often a focused hidden field gives up the focus and takes it back.
    int scanKeepAliveMs = 120000;
    // After how long the hidden field takes the focus back.
    int scanRefocusDelayMs = 100;
    // The quiet time that ends a burst of keystrokes the scanner lost.
    int scannerBurstMs = 500;
    // The scanner light's blink.
    int scannerBlinkMs = 800;
    // A press this long on a scanned row is a long press.
    int scannedRowLongPressMs = 500;
    // A done scan-out closes its dialog this much later.
    int scanSubmitCloseDelayMs = 5000;

    // --- Printing ------------------------------------------------------------
    // How long the preview waits after the last edit before it is rebuilt.
    int printPreviewDelayMs = 400;

    // --- Animations and gestures ---------------------------------------------
    // How long the success check takes to draw.
    int successCheckDrawMs = 750;
    // The success dialog closes by itself this much later.
    int successAutoCloseMs = 2800;
    // How long "SUCCESS" stays before the button is idle again.
    int buttonSuccessHoldMs = 2000;
    // How long "FAILED" stays before the button is idle again.
    int buttonFailureHoldMs = 4000;
    // When not negative, both holds at once.
    int buttonResultHoldMs = -1;
    // The change between two faces of a button.
    int buttonFaceChangeMs = 250;
    // How long the level bars take to grow from empty.
    int packagingLevelGrowMs = 800;
    // How far (px) a drag goes sideways before it is a swipe.
    int swipeDistance = 80;
    // How far (px) a list is pulled before a release refreshes it.
    int pullThreshold = 80;
    // How near (px) the end a list asks for its next page.
    int loadMoreDistance = 80;
    // One sweep of a placeholder card's shimmer.
    int shimmerSweepMs = 1500;
    // One sweep of the shimmer of a card grid's placeholders.
    int cardShimmerSweepMs = 1500;
    // A pallet chip's change.
    int palletChipAnimationMs = 200;
    // A toggle switch's slide.
    int toggleSwitchAnimationMs = 150;
    // A press this long on a sidebar entry is a long press.
    int sidebarLongPressMs = 500;
    // A day cell's fade.
    int dayCellFadeMs = 300;
    // The slide from one week to the next.
    int weekSlideMs = 250;
    // How long the sidebar's panel and its highlight move (0 jumps).
    int sidebarAnimationMs = 500;
    // A press this long on a cut text shows its whole text: a touch screen has no hover.
    int tipLongPressMs = 500;

    // --- Yard dates ---------------------------------------------------------------
    // An accepted date change closes its dialog this long after the reply.
    int datesDialogCloseMs = 500;
    // The dates dialog has closed this long before the release confirmation opens.
    int releaseConfirmOpenMs = 300;

    // --- Transactions and inspections ----------------------------------------
    // The cargo amounts are read again this much after a saved transaction.
    int transactionRefreshDelayMs = 1000;
    // After a pending inspection of a container is saved, the container list is read again this much later.
    int pendingCheckReloadMs = 1000;
    // The table the program reads.
    static const Timings &current();
    // For tests: the same table, to change.
    static Timings &forTests();
};

// For tests: the timings changed through it (or forTests()) while it lives
// go back to what they were when it was made.
class TimingsOverride
{
public:
    TimingsOverride();
    ~TimingsOverride();
    TimingsOverride(const TimingsOverride &) = delete;
    TimingsOverride &operator=(const TimingsOverride &) = delete;

    Timings *operator->() { return &Timings::forTests(); }
    Timings &operator*() { return Timings::forTests(); }

private:
    Timings m_saved;
};

} // namespace yard
