#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace yard::tls_trust {

// Makes every https and wss connection of this process trust, beside the
// system's certificate authorities, the ones in the PEM file `caFile` (the
// tls/caFile setting; empty: the system's alone, as at start). It only adds
// trust: certificates are verified as before.
//
// Reading the file and the system's certificate store, and loading the TLS
// back end, take a worker a while (about 170 ms), so none of it runs here:
// the work waits for startTrusting() or for the first connection that needs
// it, whichever comes first, and every connection waits until it is done
// (trusted(), waitUntilTrusted()), so the first one already trusts the file.
// Calls are taken in order; the last one stands.
void trustCaFile(const QString &caFile);

// Starts on a worker the work trustCaFile() asked for, unless it has started.
// Returns at once.
void startTrusting();

// Whether the trust last asked for is in place (true when none was asked).
bool isTrusted();

// Ends once the trust last asked for is in place, starting its work if it
// has not started; at once when it is in place. For a connection made on a
// thread that runs an event loop (the UI thread).
QCoro::Task<void> trusted();

// The same, blocking the calling thread: for a connection made on a thread
// of its own.
void waitUntilTrusted();

// Loads the TLS back end (its plugin and the OpenSSL libraries) and sets it
// up on a worker thread, once per process, so that the first https or wss
// connection made on the UI thread finds it ready instead of loading it
// there. Returns at once.
void readyBackendAhead();

} // namespace yard::tls_trust
