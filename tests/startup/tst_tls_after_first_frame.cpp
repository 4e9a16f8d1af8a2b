// The tls/caFile setting costs the start nothing: with it set, neither the
// TLS back end nor the system's certificate store is loaded before the first
// window has painted; then a worker reads them, and the process trusts the
// file's authority beside the system's.
#include "mapped_libraries.h"
#include "standin_certificate.h"

#include "config/settings.h"
#include "net/api.h"
#include "platform/tls_trust.h"
#include "utils/first_frame.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace yard;
using namespace yard::test;

class TestTlsAfterFirstFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void caFileIsReadAfterTheFirstFrame();
};

void TestTlsAfterFirstFrame::caFileIsReadAfterTheFirstFrame()
{
    if (!canListMappedFiles())
        QSKIP("the system does not list what a process has loaded");
    QCOMPARE(mappedLibraries(QStringLiteral("/tls/")), QStringList());

    // The certificate step of ./run, into a directory of this test.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString made = makeStandinCertificate(dir.path());
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QString caFile = dir.filePath(QStringLiteral("ca.pem"));

    // The start: work held until the first frame, the settings read and the
    // API built with the file named.
    qputenv("YARD_TLS_CA_FILE", caFile.toUtf8());
    qputenv("YARD_API_BASE_URL", "http://127.0.0.1:9");
    qputenv("YARD_STORE_FILE", dir.filePath(QStringLiteral("store.json")).toUtf8());
    holdUntilFirstFrame();
    Settings::reload();
    Api::rebuild();
    QVERIFY(!tls_trust::isTrusted());
    QCOMPARE(mappedLibraries(QStringLiteral("/tls/")), QStringList());

    // The first window paints; then the worker reads the file and the store.
    QWidget window;
    window.resize(400, 300);
    window.show();
    QTRY_VERIFY_WITH_TIMEOUT(!isHoldingUntilFirstFrame(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(tls_trust::isTrusted(), 30000);
    QVERIFY(!mappedLibraries(QStringLiteral("/tls/")).isEmpty());
    // (Read only now: reading a certificate loads the TLS back end.)
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(caFile, QSsl::Pem);
    QCOMPARE(authority.size(), 1);
    const QList<QSslCertificate> trusted = QSslConfiguration::defaultConfiguration().caCertificates();
    QVERIFY(trusted.contains(authority.front()));
    QVERIFY(trusted.size() > 1);
}

QTEST_MAIN(TestTlsAfterFirstFrame)
#include "tst_tls_after_first_frame.moc"
