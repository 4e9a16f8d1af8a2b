#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

namespace yard::installer {

// Whether a downloaded installer may be run: on Windows its Authenticode
// signature must check out (a trusted publisher, an unbroken file); on other
// systems no installer is ever trusted, so none is ever run.
struct SignatureCheck
{
    bool trusted = false;
    QString reason; // why not, for the log
};

// Checks the signature on a worker thread (the check may consult the
// certificate revocation lists over the network).
QCoro::Task<SignatureCheck> verifySignature(QString path);

// Hands the file to the system's default handler (for an installer: runs it).
// False when the system cannot open it.
bool openWithSystem(const QString &path);

// Verifies and, only when trusted, opens. False when the installer was not
// opened, for whatever reason.
QCoro::Task<bool> verifyAndOpen(QString path);

} // namespace yard::installer
