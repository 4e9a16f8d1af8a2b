/*
 * Decides whether an installer file may be opened and, if so, hands it to the system.
 * verifyAndOpen awaits verifySignature, which refuses a missing file at once and otherwise runs
 * checkAuthenticode through QtConcurrent. openWithSystem checks nothing itself, so the verdict has
 * to come first.
 */
#include "platform/installer.h"

#include <QDebug>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#ifdef Q_OS_WIN
// clang-format off
#include <windows.h>
#include <softpub.h>
#include <wintrust.h>
// clang-format on
#ifdef _MSC_VER
#pragma comment(lib, "wintrust")
#endif
#endif

namespace yard::installer {

namespace {

#ifdef Q_OS_WIN
SignatureCheck checkAuthenticode(const QString &path)
{
    // Kept in a named variable because fileInfo holds only a pointer into it, which both
    // WinVerifyTrust calls need.
    const std::wstring file = QFileInfo(path).absoluteFilePath().toStdWString();

    WINTRUST_FILE_INFO fileInfo{};
    fileInfo.cbStruct = sizeof(fileInfo);
    fileInfo.pcwszFilePath = file.c_str();

    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_DATA data{};
    data.cbStruct = sizeof(data);
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = WTD_REVOKE_WHOLECHAIN;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &fileInfo;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_SAFER_FLAG;

    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    // The verify call leaves state behind in `data` that this second call releases. It runs before
    // the status is examined, so every return below comes after the release.
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);

    if (status == ERROR_SUCCESS)
        return {true, QString()};
    switch (status) {
    case TRUST_E_NOSIGNATURE:
    case TRUST_E_SUBJECT_FORM_UNKNOWN:
    case TRUST_E_PROVIDER_UNKNOWN:
        return {false, QStringLiteral("The installer is not signed.")};
    case TRUST_E_BAD_DIGEST:
        return {false, QStringLiteral("The installer was changed after it was signed.")};
    case TRUST_E_EXPLICIT_DISTRUST:
    case TRUST_E_SUBJECT_NOT_TRUSTED:
    case CRYPT_E_SECURITY_SETTINGS:
        return {false, QStringLiteral("The installer's publisher is not trusted.")};
    // Any status not listed is refused too. The cast prints its 32 bits as eight hexadecimal
    // digits, so -1 reads 0xffffffff.
    default:
        return {false, QStringLiteral("The installer's signature could not be verified (0x%1).")
                           .arg(quint32(status), 8, 16, QLatin1Char('0'))};
    }
}
#else
SignatureCheck checkAuthenticode(const QString &path)
{
    Q_UNUSED(path);
    return {false, QStringLiteral("Installer signatures can only be verified on Windows.")};
}
#endif

} // namespace

// The path is taken by value because the coroutine may outlast the caller's string.
QCoro::Task<SignatureCheck> verifySignature(QString path)
{
    if (!QFileInfo(path).isFile())
        co_return SignatureCheck{false, QStringLiteral("The installer file is missing.")};
    // Named, not temporary: the future and the work outlive the await.
    const auto work = [path] { return checkAuthenticode(path); };
    QFuture<SignatureCheck> future = QtConcurrent::run(work);
    const SignatureCheck check = co_await future;
    co_return check;
}

bool openWithSystem(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QCoro::Task<bool> verifyAndOpen(QString path)
{
    const SignatureCheck check = co_await verifySignature(path);
    // A refusal is only logged; the caller sees the same false as when the system cannot open the
    // file.
    if (!check.trusted) {
        qWarning().noquote() << "Installer not opened:" << check.reason;
        co_return false;
    }
    co_return openWithSystem(path);
}

} // namespace yard::installer
