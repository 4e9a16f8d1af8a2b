#pragma once

namespace yard::tricks {

// The start-up and memory tricks of the program, in one list. Each does work
// early, late or elsewhere than the plain program would, for a gain measured
// in the table of src/README.md, where each is kept only while it pays. Each
// can be switched off with the environment variable YARD_TRICKS_OFF: a
// comma-separated list of the names below, or "all". The program then does
// what it would do without the trick, so the two can be compared in paired
// runs of the same build.
enum class Trick {
    // "time-zone": on Linux without TZ, TZ names /etc/localtime, so the C
    // library keeps the zone it read instead of looking at the file again
    // for each local-time conversion (platform/process_setup.cpp).
    LocalTimeZone,
    // "fonts-ahead": fontconfig reads its configuration on a thread of its
    // own while the application object comes up, and the bundled faces are
    // registered there (app/system_fonts_ahead.h).
    FontsAhead,
    // "pictures-ahead": the sign-in screen's backdrop is decoded and its
    // card's shadow blurred on workers while the rest comes up
    // (theme::prefetchSignInBackdrop()).
    PicturesAhead,
    // "late-parts": the JPEG and QR code libraries and the camera and
    // credential-store modules are loaded at their first use, not mapped
    // by the loader at every start (app/late_parts.h). Off, they are
    // all loaded before the first screen is built.
    LateParts,
    // "own-pages": a picture of a megabyte or more that is taken for a
    // moment (a screen's picture while it fades, the decoded sign-in
    // backdrop) has pages of its own, given back to the system when it goes,
    // instead of a block of the C library's heap, which stays resident once
    // freed (utils/picture_pages.h).
    OwnPages,
    // "give-back": once a change of screen has come to rest, a worker gives
    // the pages of the heap's free blocks back to the system, so that what
    // the change and its first replies freed does not stay resident
    // (giveFreedMemoryBack(), platform/process_setup.h).
    GiveBack,
    // "ca-bundle": with the tls/caFile setting set, the system's certificate
    // authorities are read from the one bundle that holds them all, where
    // the system has one (Linux distributions), not from its store file by
    // file, which holds each twice: each is parsed, and kept, once
    // (platform/tls_trust.cpp).
    CaBundle,
};

// Whether `trick` is on: every trick is, unless YARD_TRICKS_OFF names it
// (read once, at the first call). Safe from any thread.
bool isOn(Trick trick);

// The name YARD_TRICKS_OFF knows the trick by.
const char *nameOf(Trick trick);

} // namespace yard::tricks
