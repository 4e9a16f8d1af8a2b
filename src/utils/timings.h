#pragma once

#include <QList>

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
    // A capture this soon after the previous one counts as debouncing.
    int crashReportScreenshotDebounceMs = 2000;
    // The sending of a report: connect and receive time-outs.
    int crashReportSendTimeoutMs = 30'000;

    // --- Pictures ------------------------------------------------------------
    // A picture's download: silence that ends it, and the whole fetch however
    // the bytes come.
    int pictureFetchTimeoutMs = 30'000;
    int pictureFetchDeadlineMs = 120'000;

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
    // How long after the placement channel's snapshot replaced the map's
    // list the memory the list before it took is given back to the system.
    int placementGiveBackMs = 2000;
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
    // The switch-delivery countdown moves on this often; the lock ends on the
    // first tick at or after its end.
    int switchDeliveryCountdownTickMs = 1000;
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

    // --- The update check and the installer download --------------------------
    // Between two periodic checks.
    int updateCheckPeriodMs = 300'000;
    // The manifest's request: until its reply starts, and silence while it
    // arrives; one attempt as a whole.
    int updateManifestSendTimeoutMs = 5'000;
    int updateManifestReceiveTimeoutMs = 5'000;
    int updateAttemptTimeoutMs = 10'000;
    // After attempt n the check waits n of these.
    int updateRetryWaitUnitMs = 1'000;
    // The installer's download ends after this long without a byte.
    int installerDownloadInactivityMs = 60'000;
    // While a field has the keyboard focus and a key came in this long, the
    // update offer waits.
    int updateOfferQuietMs = 3000;

    // --- Scales ---------------------------------------------------------------
    // The links to the indicators (the devices' own limits): connect and
    // receive over HTTP, a whole HTTP call (a reading or a gateway command,
    // from sending to the last byte), the connection to a command port, and
    // the reply window after a command.
    int scaleHttpTimeoutMs = 5000;
    int scaleHttpDeadlineMs = 5000;
    int scaleCommandConnectTimeoutMs = 5000;
    int scaleReplyWindowMs = 2000;
    // The scale picker: the poll interval, how long a reading stays live (the
    // links' deadline for one read), and the scale list's connect and receive
    // limits.
    int scalePollIntervalMs = 1000;
    int scalePollWindowMs = 5000;
    int scaleListTimeoutMs = 5000;

    // --- The placement channel and the assignment hub -------------------------
    // The placement channel's first and longest pause between reconnections.
    int placementFirstReconnectMs = 2000;
    int placementMaxReconnectMs = 10000;
    // From the start of a connection attempt to the namespace's answer.
    int placementConnectTimeoutMs = 20000;
    // A connection that stays up this long starts the pauses afresh.
    int placementStableAfterMs = 30000;
    // The longest ping interval and ping time-out taken from the server.
    int placementPingCeilingMs = 60000;
    // The REST fall-back of the placements: this long after the channel's
    // opening, whatever the opening came to.
    int placementRestFallbackMs = 6000;
    // The placement finder takes the map's changed list at most once this
    // often (a frame).
    int placementFinderFollowMs = 16;
    // The assignment hub: the pauses before the first to the last attempt
    // after a lost connection, the negotiate call, the server's silence that
    // counts as a lost connection, the keep-alive, and how long a connection
    // stays up to start the pauses afresh.
    QList<int> hubReconnectDelaysMs{0, 2000, 10000, 30000};
    int hubRequestTimeoutMs = 2000;
    int hubServerTimeoutMs = 30000;
    int hubKeepAliveMs = 15000;
    int hubStableAfterMs = 60000;

    // --- Cameras ------------------------------------------------------------------
    // How long a camera may take to start before it counts as failed.
    int cameraStartTimeoutMs = 10000;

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
