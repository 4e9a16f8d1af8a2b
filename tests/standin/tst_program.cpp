// The real program, started as a separate process against the stand-in back
// end, as an operator would start it: it must come up, stay up, and leave
// with exit code 0 when told to stop.
#include "app_fixture.h"
#include "standin_fixture.h"
#include "standin_server.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// How long the program must stay up after reaching its first screen.
constexpr int kStayUpMs = 1500;

// A stand-in that records the calls it answers ("GET /Auth/IsValidToken 200").
struct RecordingStandin
{
    QStringList calls;
    std::unique_ptr<standin::StandinServer> server;

    explicit RecordingStandin(const QString &password)
    {
        standin::StandinOptions options;
        options.demoPassword = password;
        options.log = [this](const QString &line) { calls << line; };
        server = std::make_unique<standin::StandinServer>(options);
        if (!server->listen(QHostAddress::LocalHost, 0))
            server.reset();
    }
    bool answered(const QString &call) const
    {
        return calls.contains(call);
    }
};

// The program with the test's environment: the store file, the credential
// store service and the API address the fixture and the stand-in set.
class Program
{
public:
    Program()
    {
        m_process.setProgram(QStringLiteral(YARD_APP_EXECUTABLE));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("YARD_FILE_STORE_URL"));
        env.remove(QStringLiteral("YARD_CRASH_REPORT_ADDRESS"));
        m_process.setProcessEnvironment(env);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        QObject::connect(&m_process, &QProcess::readyReadStandardError, &m_process,
                         [this] { m_log += QString::fromUtf8(m_process.readAllStandardError()); });
        m_process.start();
    }
    ~Program()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool started() { return m_process.waitForStarted(10000); }
    bool running() const { return m_process.state() == QProcess::Running; }
    const QString &log() const { return m_log; }
    // Sends SIGTERM and waits for the end; false when it did not end.
    bool terminate()
    {
        QSignalSpy finished(&m_process, &QProcess::finished);
        m_process.terminate();
        return finished.wait(10000) || m_process.state() == QProcess::NotRunning;
    }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }

private:
    QProcess m_process;
    QString m_log;
};

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void withoutSessionShowsSignIn();
    void withStoredSessionOpensTaskList();
};

void TestProgram::withoutSessionShowsSignIn()
{
    AppFixture app;
    RecordingStandin standin(QStringLiteral("program-pw"));
    QVERIFY(standin.server);
    useStandin(*standin.server);

    Program program;
    QVERIFY(program.started());
    QTRY_VERIFY2_WITH_TIMEOUT(program.log().contains(QLatin1String("yard.routes: showing /login")) || !program.running(),
                              qPrintable(program.log()), 20000);
    QVERIFY2(program.running(), qPrintable(program.log()));
    QTest::qWait(kStayUpMs);
    QVERIFY2(program.running(), qPrintable(program.log()));
    // Without a session nothing asks the back end for work.
    QVERIFY2(!standin.answered(QStringLiteral("GET /Auth/IsValidToken 200")), qPrintable(standin.calls.join('\n')));

    QVERIFY(program.terminate());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestProgram::withStoredSessionOpensTaskList()
{
    AppFixture app;
    RecordingStandin standin(QStringLiteral("program-pw"));
    QVERIFY(standin.server);
    useStandin(*standin.server);
    QVERIFY(!signInAtStandin(app, *standin.server, QStringLiteral("program-pw")).isEmpty());
    standin.calls.clear();

    Program program;
    QVERIFY(program.started());
    const QStringList taskListCalls{
        QStringLiteral("POST /Equipment/GetTaskListInboundEquipment 200"),
        QStringLiteral("POST /CargoInventory/GetAllCargoInventoryAssigned 200"),
        QStringLiteral("POST /TemporaryTransaction/GetAllTemporaryTransaction 200"),
    };
    const auto sawTaskList = [&] {
        for (const auto &call : taskListCalls)
            if (!standin.answered(call))
                return false;
        return true;
    };
    QTRY_VERIFY2_WITH_TIMEOUT(sawTaskList() || !program.running(),
                              qPrintable(standin.calls.join('\n') + '\n' + program.log()), 20000);
    QVERIFY2(program.running(), qPrintable(program.log()));
    QVERIFY(standin.answered(QStringLiteral("GET /Auth/IsValidToken 200")));
    QVERIFY(program.log().contains(QLatin1String("yard.routes: showing /home")));
    QTest::qWait(kStayUpMs);
    QVERIFY2(program.running(), qPrintable(program.log()));

    QVERIFY(program.terminate());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"
