// The test hub against the official JavaScript hub client (npm
// @microsoft/signalr in tests/peers): negotiate, the WebSocket with the bearer
// header, the handshake, a join, an event with mixed arguments, an
// invocation answered with an error, and the stop. Skipped, saying why, when
// Node.js or the npm packages of tests/peers are missing.

#include "test_hub.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

using namespace yard::test;

class TestHubOfficialClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void conversation();
};

void TestHubOfficialClient::conversation()
{
    const QString peers = QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/peers");
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // On a developer's machine a missing client only skips; CI installs it
    // (scripts/install-deps.sh), so there a missing client is a failure.
    const bool required = qEnvironmentVariableIsSet("CI");
    if (node.isEmpty()) {
        if (required)
            QFAIL("Node.js is not installed (scripts/install-deps.sh installs it)");
        QSKIP("Node.js is not installed (scripts/install-deps.sh installs it)");
    }
    if (!QFileInfo::exists(peers + QStringLiteral("/node_modules/@microsoft/signalr/package.json"))) {
        if (required)
            QFAIL("The official hub client is not installed: run npm ci in tests/peers");
        QSKIP("The official hub client is not installed: run npm ci in tests/peers");
    }

    TestHub hub;
    QVERIFY(hub.listen());
    const QByteArray token = "eyJhbGciOiJIUzI1NiJ9.e30.c2lnbmF0dXJl";
    QProcess client;
    client.setWorkingDirectory(peers);
    client.setProcessChannelMode(QProcess::MergedChannels);
    client.start(node, {peers + QStringLiteral("/official_client.cjs"), hub.baseUrl().toString(), QString::fromUtf8(token)});
    QVERIFY(client.waitForStarted());

    QTRY_COMPARE_WITH_TIMEOUT(hub.joinedGroups, QStringList{"EASTPIER"}, 15000);
    hub.sendEvent(R"(["EQ-1",null,42,{"yard":"EASTPIER"}])");
    QTRY_COMPARE_WITH_TIMEOUT(client.state(), QProcess::NotRunning, 15000);
    const QString output = QString::fromUtf8(client.readAll());
    QVERIFY2(client.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("CONNECTED conn-1")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral(R"(EVENT ["EQ-1",null,42,{"yard":"EASTPIER"}])")), qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("ERROR")) && output.contains(QStringLiteral("Unknown hub method")),
             qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("STOPPED")), qPrintable(output));
    // The client carried the token the same way ours does: in the header.
    QVERIFY(hub.negotiateHeads.first().contains("Authorization: Bearer " + token));
    QVERIFY(hub.upgradeHeads.first().contains("Authorization: Bearer " + token));
}

QTEST_MAIN(TestHubOfficialClient)
#include "tst_hub_official_client.moc"
