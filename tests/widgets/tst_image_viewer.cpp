#include "app_fixture.h"
#include "picture_support.h"
#include "task_runner.h"

#include "net/api.h"
#include "services/picture_client.h"
#include "widgets/overlays/zoomable_image_viewer.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

const QList<QColor> kColours = {QColor(0xC6, 0x28, 0x28), QColor(0x2E, 0x7D, 0x32), QColor(0x15, 0x65, 0xC0)};
const QStringList kPaths = {QStringLiteral("/pics/front.png"), QStringLiteral("/pics/door.png"),
                            QStringLiteral("/pics/seal.png")};
const QStringList kCaptions = {QStringLiteral("Front - Dana Reyes"), QStringLiteral("Door - Dana Reyes"),
                               QStringLiteral("Seal - Omar Lindqvist")};

// Serves the three pictures, each one plain colour.
void servePictures(FakeBackend &backend)
{
    for (qsizetype i = 0; i < kPaths.size(); ++i)
        backend.on("GET", kPaths.at(i), picture(pngBytes({160, 120}, kColours.at(i))));
}

QStringList addresses(FakeBackend &backend, qsizetype count)
{
    QStringList urls;
    for (qsizetype i = 0; i < count; ++i)
        urls.append(backend.url(kPaths.at(i % kPaths.size())).toString());
    return urls;
}

ZoomableImageViewer *openViewer(AppFixture &app, ZoomableImageWithCaptionsProvider provider)
{
    app.window().show();
    QPointer<OverlayDialog> dialog = openZoomableImageViewer(std::move(provider));
    if (!dialog)
        return nullptr;
    return dialog->findChild<ZoomableImageViewer *>();
}

QLabel *captionLabel(ZoomableImageViewer *viewer)
{
    return viewer->findChild<QLabel *>(QStringLiteral("imageViewerCaption"));
}

// The colour in the middle of the viewer, where the fitted picture lies.
QColor middleColour(ZoomableImageViewer *viewer)
{
    const QImage shot = viewer->grab().toImage();
    return shot.pixelColor(shot.rect().center());
}

} // namespace

class TestImageViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { AppFixture::closeOverlays(); }

    void pictureShowsItsCaption_data();
    void pictureShowsItsCaption();
    void mismatchedCaptionCount_data();
    void mismatchedCaptionCount();
    void escapeDismisses();
    void picturesCarryNoCredentials_data();
    void picturesCarryNoCredentials();
    void refusedAddresses_data();
    void refusedAddresses();
    void tooLargePictures_data();
    void tooLargePictures();
    void largePictureIsShownAtTheViewersSize();
};

void TestImageViewer::pictureShowsItsCaption_data()
{
    QTest::addColumn<int>("initialIndex");
    QTest::addColumn<int>("opensOn");
    QTest::addRow("first") << 0 << 0;
    QTest::addRow("last") << 2 << 2;
    QTest::addRow("past the end") << 7 << 2;
    QTest::addRow("negative") << -3 << 0;
}

void TestImageViewer::pictureShowsItsCaption()
{
    QFETCH(int, initialIndex);
    QFETCH(int, opensOn);
    AppFixture app(false);
    servePictures(app.backend());

    ZoomableImageViewer *viewer = openViewer(app, {addresses(app.backend(), 3), kCaptions, initialIndex});
    QVERIFY(viewer);
    QCOMPARE(viewer->currentIndex(), opensOn);

    // Every page, in either direction: picture i under caption i.
    const QList<int> visits = {opensOn, 0, 1, 2, 1, 0};
    for (int index : visits) {
        viewer->setCurrentIndex(index);
        QCOMPARE(viewer->currentIndex(), index);
        QTRY_VERIFY(viewer->isLoaded(index));
        QCOMPARE(viewer->currentCaption(), kCaptions.at(index));
        QLabel *caption = captionLabel(viewer);
        QVERIFY(caption);
        QCOMPARE(caption->text(), kCaptions.at(index));
        QVERIFY(caption->isVisible());
        QCOMPARE(middleColour(viewer), kColours.at(index));
    }
    // The caption lies over the lower part: 40 from the sides, 30 above the bottom.
    QLabel *caption = captionLabel(viewer);
    QCOMPARE(caption->x(), 40);
    QCOMPARE(caption->width(), viewer->width() - 80);
    QCOMPARE(caption->geometry().bottom() + 1, viewer->height() - 30);
    QCOMPARE(caption->textFormat(), Qt::PlainText);
}

void TestImageViewer::mismatchedCaptionCount_data()
{
    QTest::addColumn<int>("pictures");
    QTest::addColumn<int>("captions");
    QTest::addRow("fewer captions") << 3 << 1;
    QTest::addRow("more captions") << 1 << 3;
    QTest::addRow("no captions") << 2 << 0;
}

void TestImageViewer::mismatchedCaptionCount()
{
    QFETCH(int, pictures);
    QFETCH(int, captions);
    AppFixture app(false);
    servePictures(app.backend());

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("addresses but .* captions")));
    ZoomableImageViewer *viewer = openViewer(app, {addresses(app.backend(), pictures), kCaptions.first(captions), 0});
    QVERIFY(viewer);
    for (int index = 0; index < pictures + 2; ++index) {
        viewer->setCurrentIndex(index);
        const int shown = qMin(index, pictures - 1);
        QCOMPARE(viewer->currentIndex(), shown);
        QTRY_VERIFY(viewer->isLoaded(shown));
        const QString expected = shown < captions ? kCaptions.at(shown) : QString();
        QCOMPARE(viewer->currentCaption(), expected);
        QCOMPARE(captionLabel(viewer)->text(), expected);
        QCOMPARE(captionLabel(viewer)->isVisible(), !expected.isEmpty());
        QCOMPARE(middleColour(viewer), kColours.at(shown));
    }
}

void TestImageViewer::escapeDismisses()
{
    AppFixture app(false);
    servePictures(app.backend());
    ZoomableImageViewer *viewer = openViewer(app, {addresses(app.backend(), 2), kCaptions.first(2), 0});
    QVERIFY(viewer);
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("zoomableImageViewer")});
    QTest::keyClick(viewer, Qt::Key_Right);
    QCOMPARE(viewer->currentIndex(), 1);
    QTest::keyClick(viewer, Qt::Key_Escape);
    QTRY_VERIFY(openDialogNames().isEmpty());
}

void TestImageViewer::picturesCarryNoCredentials_data()
{
    QTest::addColumn<bool>("userInfo");
    QTest::addRow("token stored") << false;
    QTest::addRow("user and password in the address") << true;
}

void TestImageViewer::picturesCarryNoCredentials()
{
    QFETCH(bool, userInfo);
    AppFixture app;
    servePictures(app.backend());
    app.backend().on("GET", "/Ping", CannedReply::json(200, R"({"success":true})"));
    app.storeTokens(makeJwt(3600), QStringLiteral("refresh-1"));

    // The pictures come from the API's own host, whose requests do carry the token.
    runTask(Api::instance().client().get(QStringLiteral("/Ping")));
    QVERIFY(app.backend().lastRequestTo(QStringLiteral("/Ping")).header("authorization").startsWith("Bearer "));

    QUrl address = app.backend().url(kPaths.at(0));
    if (userInfo)
        address.setUserInfo(QStringLiteral("dana:secret"));
    ZoomableImageViewer *viewer = openViewer(app, {{address.toString()}, {kCaptions.at(0)}, 0});
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isLoaded(0));
    const RecordedRequest sent = app.backend().lastRequestTo(kPaths.at(0));
    QCOMPARE(sent.method, QByteArray("GET"));
    QVERIFY2(sent.header("authorization").isEmpty(), sent.header("authorization").constData());
    QVERIFY(sent.header("cookie").isEmpty());
}

void TestImageViewer::refusedAddresses_data()
{
    QTest::addColumn<QString>("address"); // "{base}" stands for the fake back end
    QTest::addColumn<int>("requests");    // that reach the fake back end
    QTest::addRow("file") << "file:///etc/passwd" << 0;
    QTest::addRow("ftp") << "ftp://{host}/pics/front.png" << 0;
    QTest::addRow("data") << "data:image/png;base64,iVBORw0KGgo=" << 0;
    QTest::addRow("no host") << "http:///pics/front.png" << 0;
    QTest::addRow("relative") << "pics/front.png" << 0;
    QTest::addRow("redirect to a file") << "{base}/redirect-file" << 1;
    QTest::addRow("redirect to ftp") << "{base}/redirect-ftp" << 1;
}

void TestImageViewer::refusedAddresses()
{
    QFETCH(QString, address);
    QFETCH(int, requests);
    AppFixture app(false);
    servePictures(app.backend());
    CannedReply toFile = CannedReply::empty(302);
    toFile.headers.append(qMakePair(QByteArray("Location"), QByteArray("file:///etc/passwd")));
    app.backend().on("GET", "/redirect-file", toFile);
    CannedReply toFtp = CannedReply::empty(302);
    toFtp.headers.append(qMakePair(QByteArray("Location"), QByteArray("ftp://127.0.0.1/pics/front.png")));
    app.backend().on("GET", "/redirect-ftp", toFtp);

    address.replace(QStringLiteral("{base}"), app.backend().baseUrl().toString());
    address.replace(QStringLiteral("{host}"), app.backend().baseUrl().authority());
    // A good picture after the refused one: one bad address spoils nothing else.
    ZoomableImageViewer *viewer =
        openViewer(app, {{address, app.backend().url(kPaths.at(1)).toString()}, kCaptions.first(2), 0});
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->hasFailed(0));
    QVERIFY(!viewer->isLoaded(0));
    QCOMPARE(captionLabel(viewer)->text(), kCaptions.at(0));
    QTRY_VERIFY(viewer->isLoaded(1));
    QCOMPARE(app.backend().requests().size(), requests + 1);
    viewer->next();
    QCOMPARE(middleColour(viewer), kColours.at(1));
}

void TestImageViewer::tooLargePictures_data()
{
    const PictureClientOptions &limits = ZoomableImageViewer::pictureClient()->options();
    QTest::addColumn<QByteArray>("body");
    QTest::addRow("wider than the cap") << pngBytes({limits.maxImageSize.width() + 1, 4}, Qt::gray);
    QTest::addRow("taller than the cap") << pngBytes({4, limits.maxImageSize.height() + 1}, Qt::gray);
    QTest::addRow("more bytes than the cap") << QByteArray(limits.maxBytes + 1, 'x');
}

void TestImageViewer::tooLargePictures()
{
    QFETCH(QByteArray, body);
    AppFixture app(false);
    servePictures(app.backend());
    app.backend().on("GET", "/pics/huge.png", picture(body));

    ZoomableImageViewer *viewer = openViewer(app,
        {{app.backend().url(QStringLiteral("/pics/huge.png")).toString(), app.backend().url(kPaths.at(2)).toString()},
         {QStringLiteral("Huge"), kCaptions.at(2)}, 0});
    QVERIFY(viewer);
    QTRY_VERIFY_WITH_TIMEOUT(viewer->hasFailed(0), 10000);
    QVERIFY(!viewer->isLoaded(0));
    QTRY_VERIFY(viewer->isLoaded(1));
    viewer->next();
    QCOMPARE(middleColour(viewer), kColours.at(2));
}

// A picture larger than the viewer is held, and painted, at the size it is
// shown at; a zoom brings a sharper version, made as the first was, away
// from the UI thread, and never larger than the picture.
void TestImageViewer::largePictureIsShownAtTheViewersSize()
{
    AppFixture app(false);
    app.backend().on("GET", "/pics/large.png", picture(pngBytes({3000, 2000}, kColours.at(1))));
    ZoomableImageViewer *viewer =
        openViewer(app, {{app.backend().url(QStringLiteral("/pics/large.png")).toString()}, {QStringLiteral("Large")}, 0});
    QVERIFY(viewer);
    QTRY_VERIFY(viewer->isLoaded(0));
    const QSize view = viewer->size() * viewer->devicePixelRatioF();
    const QSize fitted = QSize(3000, 2000).scaled(view, Qt::KeepAspectRatio);
    QVERIFY2(qAbs(viewer->shownPictureSize(0).width() - fitted.width()) <= 1,
             qPrintable(QStringLiteral("%1 for a view of %2").arg(viewer->shownPictureSize(0).width()).arg(view.width())));
    QCOMPARE(middleColour(viewer), kColours.at(1));

    // The sharper version is decoded away from the UI thread: on a loaded
    // machine that takes longer than the default wait.
    viewer->setZoom(2);
    QTRY_VERIFY_WITH_TIMEOUT(viewer->shownPictureSize(0).width() >= fitted.width() * 2 - 1, 60000);
    QVERIFY(viewer->shownPictureSize(0).width() <= fitted.width() * 2 + 1);
    QCOMPARE(middleColour(viewer), kColours.at(1));

    viewer->setZoom(5);
    QTRY_COMPARE_WITH_TIMEOUT(viewer->shownPictureSize(0), QSize(3000, 2000), 60000);
    QCOMPARE(middleColour(viewer), kColours.at(1));
}

QTEST_MAIN(TestImageViewer)
#include "tst_image_viewer.moc"
