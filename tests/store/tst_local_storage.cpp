/*
 * Checks what LocalStorage keeps in its JSON file, what it keeps in the credential store, and what
 * a start reads back from the two. Apart from the two slots meant for a child process, each test
 * builds an AppFixture, changes the store through LocalStorage or behind its back, and then looks
 * at the getters, the raw file or the keychain. Calling LocalStorage::open() again stands for the
 * next start. Tests about several copies run this executable a second time on the same store file,
 * pointed there by environment variables. Where a test changes the environment itself,
 * Settings::reload() has to come before open().
 */
#include "app_fixture.h"
#include "task_runner.h"
#include "test_child.h"

#include "config/local_storage.h"
#include "config/settings.h"
#include "platform/keychain.h"
#include "utils/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

// Qt Test runs the private slots in the order declared and feeds a test from the slot of the same
// name ending in _data. The two slots starting with secondCopy are part of every ordinary run too,
// so each must skip itself unless its environment variable is set.
class TestLocalStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tokensLiveInTheCredentialStoreOnly();
    void startReadsOnlyTheSavedTokens_data();
    void startReadsOnlyTheSavedTokens();
    void tokenSavedByAnotherCopyIsRead();
    void secondCopySavesTokens();
    void valuesSurviveReopening();
    void defaultsForAbsentKeys();
    void eraseAllLeavesNothing();
    void unreadableFileIsMovedAside_data();
    void unreadableFileIsMovedAside();
    void movedAsideFileIsNamedByTheClock();
    void unreadableStoredUserFails();
    void clearSessionKeepsOtherKeys();
    void anotherCopysWritesAreKept();
    void twoCopiesWritingAtOnceLoseNothing();
    void secondCopyWrites();
    void unwritableFolderIsNamed_data();
    void unwritableFolderIsNamed();
};

namespace {

// A missing file, broken JSON and JSON that is not an object all come back as an empty object.
// That lets twoCopiesWritingAtOnceLoseNothing poll with it before the file exists.
QJsonObject storedObject(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Replaces the whole file, so the caller passes every key that is to remain. The file is closed on
// return, so the next reader sees the full text. It ends the process on failure, since a QVERIFY
// in a helper would return only from the helper and let the test go on.
void writeObject(const QString &file, const QJsonObject &object)
{
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the store file");
    f.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Parent and child are the same executable and share this number, so the final check can expect
// keys 0 to 149 from each, 300 in all.
constexpr int kKeysPerCopy = 150;

} // namespace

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
    // The raw bytes are searched, so a token would be found under whatever key it was written.
    // Both token values contain "secret", so one search covers both, and finding BAYSIDE first
    // shows that the file has content to search.
    const QByteArray onDisk = f.readAll();
    QVERIFY(onDisk.contains("BAYSIDE"));
    QVERIFY(!onDisk.contains("secret"));
    // The file names the saved tokens, and that is all it says of them.
    const QJsonObject stored = QJsonDocument::fromJson(onDisk).object();
    QVERIFY(!stored.contains(QLatin1String(LocalStorage::kAccessToken)));
    QVERIFY(!stored.contains(QLatin1String(LocalStorage::kRefreshToken)));
    // Arrays compare in order, so the access token must be named first. The outer parentheses keep
    // the comma between the braces from splitting the macro's argument.
    QCOMPARE(stored.value(QLatin1String(LocalStorage::kTokensSaved)).toArray(),
             (QJsonArray{QLatin1String(LocalStorage::kAccessToken), QLatin1String(LocalStorage::kRefreshToken)}));

    // Once removed, they are named no more.
    runTask(LocalStorage::clearSession());
    // toArray() gives an empty array for an absent key as well, so dropping the list and leaving
    // it empty both pass.
    QCOMPARE(storedObject(app.storeFile()).value(QLatin1String(LocalStorage::kTokensSaved)).toArray(), QJsonArray());
}

// Tokens left in the credential store, and a store file as some earlier run
// left it: the start reads the tokens the file names, every token when the
// file is older than the list or unreadable, and none without a file.
void TestLocalStorage::startReadsOnlyTheSavedTokens_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("accessRead");
    QTest::addColumn<bool>("refreshRead");
    // A null QByteArray, unlike an empty one, marks the row in which no file is written; the test
    // asks isNull().
    QTest::addRow("no file") << QByteArray() << false << false;
    QTest::addRow("nothing saved") << QByteArray(R"({"location":"QUAV","tokens_saved":[]})") << false << false;
    QTest::addRow("both saved") << QByteArray(R"({"tokens_saved":["access_token","refresh_token"]})") << true
                                << true;
    QTest::addRow("the refresh token saved") << QByteArray(R"({"tokens_saved":["refresh_token"]})") << false << true;
    QTest::addRow("a file without the list") << QByteArray(R"({"location":"QUAV","username":"dana"})") << true
                                             << true;
    // The leading {{ also tells the test to expect the warning about an unreadable file.
    QTest::addRow("an unreadable file") << QByteArray("{{not json") << true << true;
}

void TestLocalStorage::startReadsOnlyTheSavedTokens()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, accessRead);
    QFETCH(bool, refreshRead);
    AppFixture app(false);
    const QString service = Settings::instance().keychainService;
    // Both tokens go straight into the credential store, past LocalStorage, so that no list of
    // saved tokens is written with them. What open() then reads depends on the row's file alone.
    runTask(keychain::write(service, QLatin1String(LocalStorage::kAccessToken), QStringLiteral("left-access")));
    runTask(keychain::write(service, QLatin1String(LocalStorage::kRefreshToken), QStringLiteral("left-refresh")));
    if (!file.isNull()) {
        QFile f(app.storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    // This has to be set before open(). It also makes the warning compulsory: Qt Test fails the
    // test if an announced message never comes.
    if (file.startsWith("{{"))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store file unreadable")));

    runTask(LocalStorage::open());
    // With only refresh_token listed, the access token must read as absent although left-access
    // still lies in the credential store.
    QCOMPARE(LocalStorage::getAccessToken(), accessRead ? std::optional(QStringLiteral("left-access")) : std::nullopt);
    QCOMPARE(LocalStorage::getRefreshToken(),
             refreshRead ? std::optional(QStringLiteral("left-refresh")) : std::nullopt);
    // Opening writes nothing.
    if (file.isNull())
        QVERIFY(!QFileInfo::exists(app.storeFile()));
}

// This copy opened the store before anything was saved; a second copy (this
// executable again, running secondCopySavesTokens) then signs in. This copy
// writes a key of its own, and its next start still reads the tokens.
void TestLocalStorage::tokenSavedByAnotherCopyIsRead()
{
    AppFixture app(false);
    QVERIFY(!QFileInfo::exists(app.storeFile()));
    QProcess second;
    // The variable YARD_STORE_TOKEN_COPY is what makes the slot run in the child instead of
    // skipping.
    test::startTestChild(second, QStringLiteral("tst_local_storage"), QStringLiteral("secondCopySavesTokens"),
                         {{QStringLiteral("YARD_STORE_FILE"), app.storeFile()},
                          {QStringLiteral("YARD_STORE_TOKEN_COPY"), QStringLiteral("1")}});
    QVERIFY(second.waitForStarted());
    QVERIFY(second.waitForFinished(120000));
    // A skipped slot also ends with exit code 0, so it is the token reads below that prove the
    // child saved something.
    QCOMPARE(second.exitCode(), 0);

    // This copy knows of no saved tokens. If its write put back an empty list, the next open()
    // would read neither token, as in the "nothing saved" row above.
    runTask(LocalStorage::setLastLocation(QStringLiteral("QUAV")));
    runTask(LocalStorage::open());
    QCOMPARE(LocalStorage::getAccessToken(), QStringLiteral("access-of-the-other-copy"));
    QCOMPARE(LocalStorage::getRefreshToken(), QStringLiteral("refresh-of-the-other-copy"));
    QCOMPARE(LocalStorage::getLastLocation(), QStringLiteral("QUAV"));
}

// The second copy of tokenSavedByAnotherCopyIsRead; skipped otherwise.
void TestLocalStorage::secondCopySavesTokens()
{
    if (!qEnvironmentVariableIsSet("YARD_STORE_TOKEN_COPY"))
        QSKIP("runs only as the second copy of tokenSavedByAnotherCopyIsRead");
    // There is no AppFixture here, so the child reads its settings from the environment its parent
    // gave it and opens the store itself, in that order.
    Settings::reload();
    runTask(LocalStorage::open());
    runTask(LocalStorage::setAccessToken(QStringLiteral("access-of-the-other-copy")));
    runTask(LocalStorage::setRefreshToken(QStringLiteral("refresh-of-the-other-copy")));
}

void TestLocalStorage::valuesSurviveReopening()
{
    AppFixture app(false);
    User user;
    user.firstName = QStringLiteral("Dana");
    // A real without a fraction is easily changed on its way through JSON text, where 12.0 may be
    // written as 12; the user read back must still compare equal.
    user.pid = JsonNumber::real(12.0);
    runTask(LocalStorage::saveUserInfo(user));
    runTask(LocalStorage::setInteger("scale_command_port", 4010));
    runTask(LocalStorage::setAccessToken(QStringLiteral("tok")));

    // Opening again reads the file and the credential store afresh, so the values below are the
    // saved ones.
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
    // The credential store is asked directly as well, because the getter could answer "none" while
    // the token is still kept there.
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
    // Valid JSON, yet unreadable as a store, which has to be an object.
    QTest::addRow("a list") << QByteArray("[1,2,3]");
    QTest::addRow("truncated") << QByteArray(R"({"location":"BAYS)");
}

void TestLocalStorage::unreadableFileIsMovedAside()
{
    QFETCH(QByteArray, content);
    AppFixture app(false);
    {
        // The inner block closes the file, so its bytes are on disk before open() reads them.
        QFile f(app.storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store file unreadable")));
    runTask(LocalStorage::open());
    QVERIFY(LocalStorage::keys().isEmpty());
    // The original name is free again and exactly one file carries the new one: the file was
    // moved, not copied, and its content is kept.
    QVERIFY(!QFileInfo::exists(app.storeFile()));
    const QStringList aside = QFileInfo(app.storeFile()).dir().entryList({QStringLiteral("store.json.unreadable-*")});
    QCOMPARE(aside.size(), 1);

    // The store works again and writes a readable file.
    runTask(LocalStorage::setLastLocation(QStringLiteral("BAYSIDE")));
    runTask(LocalStorage::open());
    QCOMPARE(LocalStorage::getLastLocation(), QStringLiteral("BAYSIDE"));
}

void TestLocalStorage::movedAsideFileIsNamedByTheClock()
{
    AppFixture app(false);
    {
        QFile f(app.storeFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("{{not json");
    }
    // Must be in place before open(), which picks the name. 5 April 2031, 06:07:08 becomes
    // 20310405 followed by 060708.
    ClockOverride clock(QDateTime(QDate(2031, 4, 5), QTime(6, 7, 8), Qt::UTC));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store file unreadable")));
    runTask(LocalStorage::open());
    // The name carries the program's clock (UTC), not the system's.
    const QStringList aside = QFileInfo(app.storeFile()).dir().entryList({QStringLiteral("store.json.unreadable-*")});
    QCOMPARE(aside, QStringList{QStringLiteral("store.json.unreadable-20310405060708")});
}

void TestLocalStorage::unreadableStoredUserFails()
{
    AppFixture app(false);
    runTask(LocalStorage::setText(LocalStorage::kUserData, QStringLiteral("not a user")));
    QVERIFY_THROWS_EXCEPTION(JsonParseError, LocalStorage::getUserInfo());
    // Well-formed JSON that does not make a user fails with the same exception as text that is no
    // JSON. An absent user is different: it reads as no value, as defaultsForAbsentKeys shows.
    runTask(LocalStorage::setText(LocalStorage::kUserData, QStringLiteral(R"({"id":5})")));
    QVERIFY_THROWS_EXCEPTION(JsonParseError, LocalStorage::getUserInfo());
}

void TestLocalStorage::clearSessionKeepsOtherKeys()
{
    AppFixture app(false);
    app.storeTokens(QStringLiteral("a"), QStringLiteral("r"));
    // Even a user with no fields set counts as stored, so there is something for clearSession() to
    // remove.
    runTask(LocalStorage::saveUserInfo(User{}));
    runTask(LocalStorage::setLastLocation(QStringLiteral("QUAV")));
    runTask(LocalStorage::clearSession());
    QVERIFY(!LocalStorage::getAccessToken());
    QVERIFY(!AppFixture::keychainValue(QLatin1String(LocalStorage::kRefreshToken)));
    QVERIFY(!LocalStorage::getUserInfo());
    // QUAV is not the default, so reading it back shows the key was kept; a lost key would read
    // EASTPIER.
    QCOMPARE(LocalStorage::getLastLocation(), QStringLiteral("QUAV"));
}

// Another copy of the application wrote the file since this one opened it:
// a key added, a key removed, a token removal owed. This copy's next write
// keeps all three.
void TestLocalStorage::anotherCopysWritesAreKept()
{
    AppFixture app(false);
    runTask(LocalStorage::setLastLocation(QStringLiteral("QUAV")));
    runTask(LocalStorage::setText(LocalStorage::kDismissedVersion, QStringLiteral("2.0.0")));

    // Starting from what this copy wrote, the edits go into the file without LocalStorage knowing
    // of them.
    QJsonObject other = storedObject(app.storeFile());
    other.insert(QLatin1String(LocalStorage::kScaleIp), QStringLiteral("10.0.0.9"));
    other.remove(QLatin1String(LocalStorage::kDismissedVersion));
    other.insert(QLatin1String(LocalStorage::kTokenRemovalPending), QJsonArray{QLatin1String(LocalStorage::kAccessToken)});
    writeObject(app.storeFile(), other);

    runTask(LocalStorage::setInteger(LocalStorage::kScaleCommandPort, 4010));
    const QJsonObject merged = storedObject(app.storeFile());
    QCOMPARE(merged.value(QLatin1String(LocalStorage::kLocation)).toString(), QStringLiteral("QUAV"));
    QCOMPARE(merged.value(QLatin1String(LocalStorage::kScaleIp)).toString(), QStringLiteral("10.0.0.9"));
    QCOMPARE(merged.value(QLatin1String(LocalStorage::kScaleCommandPort)).toInteger(), 4010);
    QVERIFY(!merged.contains(QLatin1String(LocalStorage::kDismissedVersion)));
    QCOMPARE(merged.value(QLatin1String(LocalStorage::kTokenRemovalPending)).toArray(),
             QJsonArray{QLatin1String(LocalStorage::kAccessToken)});

    // A removal of this copy takes away only its key.
    runTask(LocalStorage::remove(LocalStorage::kLocation));
    const QJsonObject after = storedObject(app.storeFile());
    QVERIFY(!after.contains(QLatin1String(LocalStorage::kLocation)));
    QCOMPARE(after.value(QLatin1String(LocalStorage::kScaleIp)).toString(), QStringLiteral("10.0.0.9"));
    QVERIFY(after.contains(QLatin1String(LocalStorage::kTokenRemovalPending)));
}

// This test process and a second one (this executable again, running
// secondCopyWrites) write keys of their own into one store file at the same
// time; every key of both is in the file afterwards.
void TestLocalStorage::twoCopiesWritingAtOnceLoseNothing()
{
    AppFixture app(false);
    QProcess second;
    test::startTestChild(second, QStringLiteral("tst_local_storage"), QStringLiteral("secondCopyWrites"),
                         {{QStringLiteral("YARD_STORE_FILE"), app.storeFile()},
                          {QStringLiteral("YARD_STORE_SECOND_COPY"), QStringLiteral("1")}});
    QVERIFY(second.waitForStarted());
    // Start once the second copy writes, so that the two overlap.
    QTRY_VERIFY_WITH_TIMEOUT(storedObject(app.storeFile()).contains(QStringLiteral("second-0")), 60000);
    for (int i = 0; i < kKeysPerCopy; ++i)
        runTask(LocalStorage::setInteger(QStringLiteral("first-%1").arg(i).toStdString(), i));
    // The child must be done before the file is judged, or its last keys could still be on their
    // way.
    QVERIFY(second.waitForFinished(120000));
    QCOMPARE(second.exitCode(), 0);

    const QJsonObject stored = storedObject(app.storeFile());
    // Collecting the lost keys lets a failure name them all instead of stopping at the first.
    QStringList missing;
    for (int i = 0; i < kKeysPerCopy; ++i) {
        for (const QString &copy : {QStringLiteral("first-%1"), QStringLiteral("second-%1")}) {
            if (!stored.contains(copy.arg(i)))
                missing << copy.arg(i);
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char(' '))));
}

// The second copy of twoCopiesWritingAtOnceLoseNothing; skipped otherwise.
void TestLocalStorage::secondCopyWrites()
{
    if (!qEnvironmentVariableIsSet("YARD_STORE_SECOND_COPY"))
        QSKIP("runs only as the second copy of twoCopiesWritingAtOnceLoseNothing");
    Settings::reload();
    runTask(LocalStorage::open());
    for (int i = 0; i < kKeysPerCopy; ++i)
        runTask(LocalStorage::setInteger(QStringLiteral("second-%1").arg(i).toStdString(), i));
}

void TestLocalStorage::unwritableFolderIsNamed_data()
{
    QTest::addColumn<bool>("readOnly");
    // Left empty where the test makes its own folder.
    QTest::addColumn<QString>("folder");
    // A folder this user may not write to (not for root, who writes anyway).
    QTest::addRow("read-only folder") << true << QString();
    // A folder nobody may write to, root included.
    QTest::addRow("folder of the system") << false << QStringLiteral("/proc/self");
}

void TestLocalStorage::unwritableFolderIsNamed()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, folder);
    AppFixture app(false);
    QTemporaryDir own;
    if (readOnly) {
        // A folder inside the temporary one loses its write permission, so the outer one stays
        // writable. Read and execute remain, so it can still be entered and listed.
        folder = own.path() + QStringLiteral("/store");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Creating a file is tried as well, since permission bits do not bind every user.
        if (QFileInfo(folder).isWritable() || QFile(folder + QStringLiteral("/probe")).open(QIODevice::WriteOnly))
            QSKIP("this user writes to read-only folders");
    }
    if (!QFileInfo(folder).isDir())
        QSKIP("no such folder here");
    const QByteArray ownStore = qgetenv("YARD_STORE_FILE");
    // Runs however the test ends, a failed check included. Being declared last, it goes before
    // `own` and `app` are destroyed, so the folder is writable again when the temporary directory
    // is removed, and the settings name the fixture's store again.
    const auto restore = qScopeGuard([&] {
        if (readOnly)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("YARD_STORE_FILE", ownStore);
        Settings::reload();
    });
    qputenv("YARD_STORE_FILE", (folder + QStringLiteral("/store.json")).toLocal8Bit());
    Settings::reload();
    // Outside the try block: opening must succeed even here, and only the first write may fail.
    runTask(LocalStorage::open());

    // Stays empty if nothing is thrown, and then the first check below fails.
    QString message;
    try {
        runTask(LocalStorage::setLastLocation(QStringLiteral("QUAV")));
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    QVERIFY2(message.contains(QStringLiteral("cannot be written")), qPrintable(message));
    QVERIFY2(message.contains(QDir::toNativeSeparators(folder)), qPrintable(message));
    // A folder that refuses writes must not be blamed on another running copy.
    QVERIFY2(!message.contains(QStringLiteral("another copy")), qPrintable(message));
}

// The generated main() runs just the slots named on its command line, which lets a child run a
// single one. The .moc include supplies the meta-object code for a Q_OBJECT class defined in a
// .cpp file.
QTEST_MAIN(TestLocalStorage)
#include "tst_local_storage.moc"
