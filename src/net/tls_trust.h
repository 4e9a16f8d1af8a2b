#pragma once

#include <QString>

namespace yard::tls_trust {

// Makes every https and wss connection of this process trust, beside the
// system's certificate authorities, the ones in the PEM file `caFile` (the
// tls/caFile setting; empty: the system's alone, as at start). It only adds
// trust: certificates are verified as before. Returns how many certificates
// the file added; a file that holds none is logged and adds nothing.
int trustCaFile(const QString &caFile);

} // namespace yard::tls_trust
