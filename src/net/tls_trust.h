#pragma once

#include <QString>

namespace yard::tls_trust {

// Makes every https and wss connection of this process trust, beside the
// system's certificate authorities, the ones in the PEM file `caFile` (the
// tls/caFile setting; empty: the system's alone, as at start). It only adds
// trust: certificates are verified as before. Returns how many certificates
// the file added; a file that holds none is logged and adds nothing.
int trustCaFile(const QString &caFile);

// Loads the TLS back end (its plugin and the OpenSSL libraries) and sets it
// up on a worker thread, once per process, so that the first https or wss
// connection made on the UI thread finds it ready instead of loading it
// there. Returns at once.
void readyBackendAhead();

} // namespace yard::tls_trust
