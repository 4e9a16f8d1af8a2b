/*
 * Drives the profile screen and the picture client against the fixture's fake back end. The screen
 * tests mostly follow one path: save a User through LocalStorage, open the screen, wait for
 * loading to end, then find widgets by object name and compare their text or state. The stored
 * user and the file store address must be in place before the screen is built, since nothing is
 * handed to it afterwards. That address is process-wide state, held in an environment variable and
 * in Settings, so it has to be reset between tests.
 */
#include "app_fixture.h"
#include "picture_support.h"
#include "task_runner.h"

#include "app/calvoro_sidebar.h"
#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/sidebar/sidebar_controller.h"
#include "services/picture_client.h"
#include "utils/json_values.h"
#include "view/profile/profile_screen.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/navigation/navigator.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "utils/timings.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// Settings has to be reloaded after the variable changes, or later reads could still see the old
// address. Tests that serve pictures call this after building the fixture, because the address
// comes from its back end, and before opening the screen.
void pointFileStoreAt(const QUrl &url)
{
    qputenv("YARD_FILE_STORE_URL", url.toString().toUtf8());
    Settings::reload();
}

// A missing label gives a marker such as "<missing profileName>" instead of a null dereference, so
// the failed comparison names the widget that was not found. The search is recursive, so any
// ancestor of the label can be passed.
QString labelText(QWidget *screen, const char *name)
{
    auto *l = screen->findChild<QLabel *>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

// The main window becomes the parent and so owns the returned screen; callers must not delete it.
// The wait keeps the event loop running so that loading can finish. After two seconds without
// success the result is null, so each caller checks it with QVERIFY before use.
ProfileScreen *showProfile(AppFixture &app)
{
    app.window().show();
    auto *screen = new ProfileScreen(&app.window());
    screen->resize(1200, 800);
    screen->show();
    if (!QTest::qWaitFor([screen] { return !screen->isLoading(); }, 2000))
        return nullptr;
    return screen;
}

} // namespace

// Qt Test runs the private slots as test functions in declaration order. A slot ending in _data
// supplies the rows for the test of the same name, which then runs once per row.
class TestProfile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0")); }
    // Runs after each test function and each data row, also when one fails, so an address set by
    // one row cannot reach the next. The variable is removed before the reload, otherwise the
    // reload would pick it up again.
    void cleanup()
    {
        qunsetenv("YARD_FILE_STORE_URL");
        Settings::reload();
    }
    void showsTheStoredUserWithFallbacks_data();
    void showsTheStoredUserWithFallbacks();
    void driverCardShowsOnlyPresentLines();
    void employeePictureAddress_data();
    void employeePictureAddress();
    void avatarLoadsWithoutTheBearerHeader();
    void avatarFallsBackToTheDefaultPicture_data();
    void avatarFallsBackToTheDefaultPicture();
    void emptyAvatarLoadsNothing();
    void signOutGoesThroughTheConfirmation();
    void pictureClientRefusesUnsafeTransfers_data();
    void pictureClientRefusesUnsafeTransfers();
};

void TestProfile::showsTheStoredUserWithFallbacks_data()
{
    QTest::addColumn<QByteArray>("stored"); // the user as JSON, or empty for none
    QTest::addColumn<QStringList>("expected"); // name, job, role, department, company, username, email, phone, pid, code, site
    QTest::addRow("full user") << QByteArray(R"({"pid":7,"username":"dana","firstName":"Dana","lastName":"Reyes","email":"dana@eastpier.yard",)"
                                             R"("phoneNumber":"555-0101","role":"Supervisor","jobTitle":"Yard Lead","department":"Rail",)"
                                             R"("company":"Eastpier Terminals","companyCode":"EPT","siteLocation":"EASTPIER"})")
                               << QStringList{"Dana Reyes", "Yard Lead", "Supervisor", "Department: Rail", "Eastpier Terminals",
                                              "dana", "dana@eastpier.yard", "555-0101", "7", "EPT", "EASTPIER"};
    // With no user stored, the name is just the space that joins the two empty name parts, while
    // the other labels show their fallback texts.
    QTest::addRow("no stored user") << QByteArray()
                                    << QStringList{" ", "Employee", "User", "Department: N/A", "Company",
                                                   "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"};
    QTest::addRow("first name only") << QByteArray(R"({"firstName":"Dana"})")
                                     << QStringList{"Dana ", "Employee", "User", "Department: N/A", "Company",
                                                    "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"};
}

void TestProfile::showsTheStoredUserWithFallbacks()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, expected);
    AppFixture app;
    // An empty column means that nothing is saved at all, which differs from saving an empty user.
    // It also keeps the empty text away from the JSON parser, which throws on it.
    if (!stored.isEmpty())
        runTask(LocalStorage::saveUserInfo(User::fromJson(boost::json::parse(stored.toStdString()))), 2000);
    ProfileScreen *screen = showProfile(app);
    QVERIFY(screen);
    // The order must match the "expected" column, since the two are paired by index. The loop
    // below is bounded by the expected list, so a row with more than these eleven entries would
    // read past the array.
    const char *names[] = {"profileName", "profileJobTitle", "profileRole", "profileDepartment", "profileCompany",
                           "profileUsername", "profileEmail", "profilePhone", "profileEmployeeId", "profileCompanyCode",
                           "profileSiteLocation"};
    // Both sides are trimmed, so "Dana " and "Dana" count as equal and stray outer spaces are not
    // tested.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(labelText(screen, names[i]).trimmed(), expected[i].trimmed());
    // None of the rows carries driver details or an avatar, so the driver card must be absent and
    // the avatar must stay at its default.
    QVERIFY(!screen->findChild<QWidget *>("profileDriverCard"));
    QCOMPARE(screen->findChild<ProfileAvatar *>()->state(), ProfileAvatar::State::Default);
    QCOMPARE(labelText(screen, "profileSignOutTitle"), QStringLiteral("Ready to Sign Out?"));
    QCOMPARE(labelText(screen, "profileSignOutText"), QStringLiteral("Your session will be ended securely"));
    QCOMPARE(screen->findChild<QPushButton *>("signOutButton")->height(), 60);
}

void TestProfile::driverCardShowsOnlyPresentLines()
{
    AppFixture app;
    User user;
    // Only one of the three driver fields is set. That is enough to make the card appear, and it
    // must then hold exactly one line, with no labels for the two empty fields.
    user.portPass = QStringLiteral("PP-4471");
    runTask(LocalStorage::saveUserInfo(user), 2000);
    ProfileScreen *screen = showProfile(app);
    QVERIFY(screen);
    auto *card = screen->findChild<QWidget *>("profileDriverCard");
    QVERIFY(card);
    QCOMPARE(card->findChildren<QWidget *>("profileLine").size(), 1);
    QCOMPARE(labelText(card, "profilePortPass"), QStringLiteral("PP-4471"));
    QVERIFY(!card->findChild<QLabel *>("profileDriverCode"));
    QVERIFY(!card->findChild<QLabel *>("profileLicenseNumber"));
}

void TestProfile::employeePictureAddress_data()
{
    QTest::addColumn<QString>("fileStore");
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("address");
    QTest::addRow("plain") << "https://files.example/store" << "dana.png" << "https://files.example/store/employee-pictures/dana.png";
    // The store address already ends in the picture folder, so the folder must not be added a
    // second time.
    QTest::addRow("folder given") << "https://files.example/employee-pictures/" << "dana.png" << "https://files.example/employee-pictures/dana.png";
    // The whole avatar name has to stay a single path segment. Its slashes become %2F, the space
    // %20, the question mark %3F and the hash %23, so the name can neither climb out of the folder
    // nor start a query or fragment.
    QTest::addRow("one segment") << "https://files.example/" << "../x/a b?.png#f" << "https://files.example/employee-pictures/..%2Fx%2Fa%20b%3F.png%23f";
    QTest::addRow("no file store") << "" << "dana.png" << "";
}

void TestProfile::employeePictureAddress()
{
    QFETCH(QString, fileStore);
    QFETCH(QString, avatar);
    QFETCH(QString, address);
    pointFileStoreAt(QUrl(fileStore));
    // The fully encoded form is compared because the default text form of a QUrl would show some
    // escapes decoded, such as %20 as a space.
    QCOMPARE(ProfileScreen::employeePictureUrl(avatar).toString(QUrl::FullyEncoded), address);
}

void TestProfile::avatarLoadsWithoutTheBearerHeader()
{
    AppFixture app;
    // Tokens are stored so that there is a bearer header to leave out; without them the header
    // check at the end would prove nothing.
    app.storeTokens(QStringLiteral("secret-access"), QStringLiteral("secret-refresh"));
    pointFileStoreAt(app.backend().url("/files"));
    app.backend().on("GET", "/files/employee-pictures/dana reyes/1.png", picture(pngBytes()));
    User user;
    user.avatar = QStringLiteral("dana reyes/1.png");
    runTask(LocalStorage::saveUserInfo(user), 2000);

    ProfileScreen *screen = showProfile(app);
    QVERIFY(screen);
    auto *avatar = screen->findChild<ProfileAvatar *>();
    // The picture arrives through a separate request that may still be running when the screen
    // reports that loading is done, hence the retrying comparison.
    QTRY_COMPARE(avatar->state(), ProfileAvatar::State::Picture);
    const auto request = app.backend().lastRequestTo("/files/employee-pictures/dana reyes/1.png");
    // The route above is registered in decoded form, so only the raw path shows that the slash
    // inside the avatar name was sent as %2F.
    QCOMPARE(request.rawPath, QByteArray("/files/employee-pictures/dana%20reyes%2F1.png"));
    QVERIFY(request.header("authorization").isEmpty());
}

void TestProfile::avatarFallsBackToTheDefaultPicture_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // The two rows fail at different stages: one by its status, the other with a good status but a
    // body that does not decode as an image.
    QTest::addRow("missing picture") << 404 << QByteArray("not here");
    QTest::addRow("not a picture") << 200 << QByteArray("<html>oops</html>");
}

void TestProfile::avatarFallsBackToTheDefaultPicture()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    AppFixture app;
    pointFileStoreAt(app.backend().baseUrl());
    app.backend().on("GET", "/employee-pictures/dana.png", CannedReply::text(status, body));
    User user;
    user.avatar = QStringLiteral("dana.png");
    runTask(LocalStorage::saveUserInfo(user), 2000);
    ProfileScreen *screen = showProfile(app);
    QVERIFY(screen);
    auto *avatar = screen->findChild<ProfileAvatar *>();
    // The default state alone would also hold if no picture had been requested, so the request
    // count is checked first.
    QTRY_COMPARE(app.backend().count("/employee-pictures/dana.png"), 1);
    QTRY_COMPARE(avatar->state(), ProfileAvatar::State::Default);
}

void TestProfile::emptyAvatarLoadsNothing()
{
    AppFixture app;
    // The store points at the fake back end so that a stray picture request would be recorded
    // there and break the check for an empty request list.
    pointFileStoreAt(app.backend().baseUrl());
    User user;
    user.firstName = QStringLiteral("Dana");
    user.avatar = QString();
    runTask(LocalStorage::saveUserInfo(user), 2000);
    ProfileScreen *screen = showProfile(app);
    QVERIFY(screen);
    QCOMPARE(screen->findChild<ProfileAvatar *>()->state(), ProfileAvatar::State::Default);
    QVERIFY(app.backend().requests().isEmpty());
}

void TestProfile::signOutGoesThroughTheConfirmation()
{
    AppFixture app;
    Timings::forTests().sidebarAnimationMs = 0;
    Timings::forTests().shellFadeMs = 0;
    app.backend().on("GET", "/Auth/Logout", CannedReply::json(200, R"({"success":true})"));
    app.storeTokens(makeJwt(3600), QStringLiteral("ref"));
    User user;
    user.firstName = QStringLiteral("Dana");
    runTask(LocalStorage::saveUserInfo(user), 2000);
    app.window().show();
    Navigator::instance().offAllNamed(QStringLiteral("/home"));
    auto *shell = qobject_cast<CalvoroSidebar *>(Navigator::instance().currentScreen());
    QVERIFY(shell);
    // Row 10 is the sidebar entry expected to open the profile screen inside the shell. If the
    // entries are reordered, the cast below yields null and the test stops there.
    QTest::mouseClick(shell->sidebar()->entryRow(10), Qt::LeftButton, {}, QPoint(20, 20));
    auto *screen = qobject_cast<ProfileScreen *>(shell->shownScreen());
    QVERIFY(screen);
    QTRY_VERIFY(!screen->isLoading());

    auto *signOut = screen->findChild<QPushButton *>("signOutButton");
    QTest::mouseClick(signOut, Qt::LeftButton);
    QCOMPARE(openDialogNames(), QStringList{"signOutDialog"});
    QCOMPARE(topDialogText("signOutDialogTitle"), QStringLiteral("Confirm Logout"));
    QCOMPARE(topDialogText("signOutDialogText"),
             QStringLiteral("Are you sure you want to logout?\nYou will need to login again to access the application."));
    QVERIFY(!OverlayManager::instance().openDialogs().last()->barrierDismissible());
    // Cancelling must leave the session as it was: the dialog closes, no logout request is sent
    // and the access token is still stored.
    QTest::mouseClick(OverlayManager::instance().openDialogs().last()->findChild<QPushButton *>("signOutCancelButton"), Qt::LeftButton);
    QTRY_VERIFY(openDialogNames().isEmpty());
    QCOMPARE(app.backend().count("/Auth/Logout"), 0);
    QVERIFY(LocalStorage::getAccessToken());

    // The same button is used again, so this also shows that the screen still works after a
    // cancelled attempt. The logout count of 1 further down covers both attempts.
    QTest::mouseClick(signOut, Qt::LeftButton);
    QTest::mouseClick(OverlayManager::instance().openDialogs().last()->findChild<QPushButton *>("signOutConfirmButton"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(Navigator::instance().currentRoute(), QStringLiteral("/login"), 5000);
    QCOMPARE(app.backend().count("/Auth/Logout"), 1);
    QVERIFY(!LocalStorage::getAccessToken());
    // Checks for this one dialog rather than for an empty list, so other overlays may still be
    // open at this point; they are closed at the end.
    QVERIFY(!openDialogNames().contains(QStringLiteral("signOutDialog")));
    QVERIFY(SidebarController::to().screenStack.isEmpty());
    AppFixture::closeOverlays();
}

void TestProfile::pictureClientRefusesUnsafeTransfers_data()
{
    // Each row fills either the path or the address and leaves the other empty. The kind travels
    // as an int, which needs no metatype declaration for the enum.
    QTest::addColumn<QString>("path");   // on the fake back end; empty: the address below as is
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("kind");
    QTest::addRow("file address") << QString() << "file:///etc/passwd" << int(PictureError::Kind::RefusedAddress);
    QTest::addRow("no host") << QString() << "http:///x.png" << int(PictureError::Kind::RefusedAddress);
    QTest::addRow("redirect to a file") << "/redirect-file" << QString() << int(PictureError::Kind::RefusedAddress);
    QTest::addRow("over the size cap") << "/big.png" << QString() << int(PictureError::Kind::TooLarge);
    QTest::addRow("refused status") << "/missing.png" << QString() << int(PictureError::Kind::Network);
    QTest::addRow("not a picture") << "/text.png" << QString() << int(PictureError::Kind::NotAPicture);
    // The image is 3000 by 10 against a limit of 2000 by 2000. Its 30,000 pixels are far below the
    // 4,000,000 of the full limit, so a check on area alone would miss it; the width is what
    // exceeds the bound.
    QTest::addRow("too many pixels") << "/wide.png" << QString() << int(PictureError::Kind::TooLarge);
}

void TestProfile::pictureClientRefusesUnsafeTransfers()
{
    QFETCH(QString, path);
    QFETCH(QString, address);
    QFETCH(int, kind);
    AppFixture app(false);
    // The first address is an ordinary one on the back end and only the redirect leads to a file
    // address, so the target has to be checked as well as the starting URL.
    CannedReply redirect = CannedReply::empty(302);
    redirect.headers.append(qMakePair(QByteArray("Location"), QByteArray("file:///etc/passwd")));
    app.backend().on("GET", "/redirect-file", redirect);
    // 300 * 1024 is 307,200 bytes, above the cap of 204,800 set below. The body is not an image
    // either, so the expected kind also shows that size is judged before decoding.
    app.backend().on("GET", "/big.png", picture(QByteArray(300 * 1024, 'x')));
    app.backend().on("GET", "/missing.png", CannedReply::text(404, "no"));
    app.backend().on("GET", "/text.png", CannedReply::text(200, "plain words"));
    app.backend().on("GET", "/wide.png", picture(pngBytes({3000, 10})));

    PictureClientOptions options;
    options.maxBytes = 200 * 1024;
    options.maxImageSize = QSize(2000, 2000);
    PictureClient client(options);
    const QUrl url = path.isEmpty() ? QUrl(address) : app.backend().url(path);
    // A failed fetch surfaces as an exception out of runTask. Reaching QFAIL means that the fetch
    // succeeded, and an exception of another type is not caught here.
    try {
        runTask(client.fetch(url), 5000);
        QFAIL("the fetch should have failed");
    } catch (const PictureError &e) {
        QCOMPARE(int(e.kind()), kind);
    }
}

// The class is declared in a .cpp file, so its generated moc code has to be included here for the
// Q_OBJECT parts to link.
QTEST_MAIN(TestProfile)
#include "tst_profile.moc"
