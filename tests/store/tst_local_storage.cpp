#include "app_fixture.h"
#include "task_runner.h"

#include "config/local_storage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace yard;
using namespace yard::test;

class TestLocalStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokensLiveInTheCredentialStoreOnly();
    void valuesSurviveReopening();
    void defaultsForAbsentKeys();
    void eraseAllLeavesNothing();
    void unreadableFileIsMovedAside_data();
    void unreadableFileIsMovedAside();
    void unreadableStoredUserFails();
    void clearSessionKeepsOtherKeys();
};

void TestLocalStorage::tokensLiveInTheCredentialStoreOnly()
{
    AppFixture app(false);
    runTask(LocalStorage::setAccessToken(QStringLiteral("access-secret-123")));
    runTask(LocalStorage::setRefreshToken(QStringLiteral("refresh-secret-456")));
    runTask(LocalStorage::setLastLocation(QStringLiteral("BAYSIDE")));

    QCOMPARE(LocalStorage::getAccessToken(), QStringLiteral("access-secret-123"));
    QCOMPARE(AppFixture::keychainValue(QLatin1String(LocalStorage::kAccessToken)), QStringLiteral("access-secret-123"));
    QCOMPARE(AppFixture::keychainValue(QLatin1String(LocalStorage::kRefreshToken)), QStringLiteral("refresh-secret-456"));

    QFile f(app.storeFile());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray onDisk = f.readAll();
    QVERIFY(onDisk.contains("BAYSIDE"));
    QVERIFY(!onDisk.contains("secret"));
    QVERIFY(!onDisk.contains("access_token"));
}

void TestLocalStorage::valuesSurviveReopening()
{
    AppFixture app(false);
    User user;
    user.firstName = QStringLiteral("Dana");
    user.pid = JsonNumber::real(12.0);
    runTask(LocalStorage::saveUserInfo(user));
    runTask(LocalStorage::setInteger("scale_command_port", 4010));
    runTask(LocalStorage::setAccessToken(QStringLiteral("tok")));

    runTask(LocalStorage::open());
    QCOMPARE(LocalStorage::getUserInfo(), user);
    QCOMPARE(LocalStorage::integer("scale_command_port"), 4010);
    QCOMPARE(LocalStorage::getAccessToken(), QStringLiteral("tok"));
}

void TestLocalStorage::defaultsForAbsentKeys()
{
    AppFixture app(false);
    QCOMPARE(LocalStorage::getLastLocation(), QStringLiteral("EASTPIER"));
    QVERIFY(!LocalStorage::getUserName());
    QVERIFY(!LocalStorage::getUserInfo());
    QVERIFY(!LocalStorage::getAccessToken());
    QVERIFY(!LocalStorage::getRefreshToken());
}

void TestLocalStorage::eraseAllLeavesNothing()
{
    AppFixture app(false);
    app.storeTokens(QStringLiteral("a"), QStringLiteral("r"));
    runTask(LocalStorage::setLastLocation(QStringLiteral("QUAV")));
    runTask(LocalStorage::setText(LocalStorage::kDismissedVersion, QStringLiteral("2.0.0")));

    runTask(LocalStorage::eraseAll());
    QVERIFY(LocalStorage::keys().isEmpty());
    QVERIFY(!LocalStorage::getAccessToken());
    QVERIFY(!AppFixture::keychainValue(QLatin1String(LocalStorage::kAccessToken)));
    QVERIFY(!AppFixture::keychainValue(QLatin1String(LocalStorage::kRefreshToken)));
    QCOMPARE(LocalStorage::getLastLocation(), QStringLiteral("EASTPIER"));

    // And so does the next start.
    runTask(LocalStorage::open());
    QVERIFY(LocalStorage::keys().isEmpty());
    QVERIFY(!LocalStorage::getAccessToken());
}

void TestLocalStorage::unreadableFileIsMovedAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addRow("garbage") << QByteArray("\x01\x02not json at all{{{");
    QTest::addRow("a list") << QByteArray("[1,2,3]");
    QTest::addRow("truncated") << QByteArray(R"({"location":"BAYS)");
}

void TestLocalStorage::unreadableFileIsMovedAside()
{
    QFETCH(QByteArray, content);
    AppFixture app(false);
    {
        QFile f(app.storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store file unreadable")));
    runTask(LocalStorage::open());
    QVERIFY(LocalStorage::keys().isEmpty());
    QVERIFY(!QFileInfo::exists(app.storeFile()));
    const QStringList aside = QFileInfo(app.storeFile()).dir().entryList({QStringLiteral("store.json.unreadable-*")});
    QCOMPARE(aside.size(), 1);

    // The store works again and writes a readable file.
    runTask(LocalStorage::setLastLocation(QStringLiteral("BAYSIDE")));
    runTask(LocalStorage::open());
    QCOMPARE(LocalStorage::getLastLocation(), QStringLiteral("BAYSIDE"));
}

void TestLocalStorage::unreadableStoredUserFails()
{
    AppFixture app(false);
    runTask(LocalStorage::setText(LocalStorage::kUserData, QStringLiteral("not a user")));
    QVERIFY_THROWS_EXCEPTION(JsonParseError, LocalStorage::getUserInfo());
    runTask(LocalStorage::setText(LocalStorage::kUserData, QStringLiteral(R"({"id":5})")));
    QVERIFY_THROWS_EXCEPTION(JsonParseError, LocalStorage::getUserInfo());
}

void TestLocalStorage::clearSessionKeepsOtherKeys()
{
    AppFixture app(false);
    app.storeTokens(QStringLiteral("a"), QStringLiteral("r"));
    runTask(LocalStorage::saveUserInfo(User{}));
    runTask(LocalStorage::setLastLocation(QStringLiteral("QUAV")));
    runTask(LocalStorage::clearSession());
    QVERIFY(!LocalStorage::getAccessToken());
    QVERIFY(!AppFixture::keychainValue(QLatin1String(LocalStorage::kRefreshToken)));
    QVERIFY(!LocalStorage::getUserInfo());
    QCOMPARE(LocalStorage::getLastLocation(), QStringLiteral("QUAV"));
}

QTEST_MAIN(TestLocalStorage)
#include "tst_local_storage.moc"
