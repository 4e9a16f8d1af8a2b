// Scrubbing works until the last line the process writes: a line logged by a
// static's destructor, after main() returned, loses its token too.
#include "test_child.h"
#include "utils/redaction.h"

#include <QProcess>
#include <QTest>

#include <cstdio>

using namespace yard;

namespace {

const char *const kRedactionExitEnv = "YARD_LOG_TOKEN_AT_EXIT";
const QString kExitToken = QStringLiteral("Zt9secretAbc123");

// Made before main(), so destroyed after everything main() made: its line is
// the last the process writes.
struct LogsAtExit
{
    ~LogsAtExit()
    {
        if (!qEnvironmentVariableIsSet(kRedactionExitEnv))
            return;
        const QString line = redaction::scrubText(QStringLiteral("Authorization: Bearer %1 and ?access_token=%1")
                                                      .arg(kExitToken));
        std::fprintf(stdout, "last line: %s\n", line.toUtf8().constData());
        std::fflush(stdout);
    }
};

LogsAtExit redactionLogsAtExit;

} // namespace

class TestRedactionAtExit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lastLineIsScrubbed();
    void childLogsAsItExits();
};

void TestRedactionAtExit::lastLineIsScrubbed()
{
    QProcess child;
    test::startTestChild(child, QStringLiteral("tst_redaction_at_exit"), QStringLiteral("childLogsAsItExits"),
                         {{QString::fromLatin1(kRedactionExitEnv), QStringLiteral("1")}}, QProcess::SeparateChannels);
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitCode(), 0);
    const QString out = QString::fromUtf8(child.readAllStandardOutput());
    const QString err = QString::fromUtf8(child.readAllStandardError());
    QVERIFY2(out.contains(QLatin1String("last line: ")), qPrintable(out + err));
    QVERIFY2(!out.contains(kExitToken), qPrintable(out));
    QVERIFY2(out.contains(QLatin1String("[redacted]")), qPrintable(out));
    QVERIFY2(!err.contains(QLatin1String("invalid QRegularExpression")), qPrintable(err));
}

// The child of lastLineIsScrubbed: scrubs once while it runs (so the patterns
// are made), then ends; the line at exit follows. Skipped otherwise.
void TestRedactionAtExit::childLogsAsItExits()
{
    if (!qEnvironmentVariableIsSet(kRedactionExitEnv))
        QSKIP("runs only as the child of lastLineIsScrubbed");
    QVERIFY(!redaction::scrubText(QStringLiteral("Bearer %1").arg(kExitToken)).contains(kExitToken));
}

QTEST_MAIN(TestRedactionAtExit)
#include "tst_redaction_at_exit.moc"
