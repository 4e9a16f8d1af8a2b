/*
 * Feeds generated pictures through the compression service and takes the resulting JPEG bytes
 * apart to check size, colours, EXIF data and frame layout. Each service test follows one path:
 * build a picture, encode it, write it to the temporary directory, await the compression, then
 * decode the bytes or walk their headers. The tests share one shown window that serves as the
 * overlay host, so a refusal can open its error popup. Overlays are closed after every test row,
 * because the tests compare the list of open dialogs exactly.
 */
#include "net/service_error.h"
#include "app_fixture.h"
#include "task_runner.h"
#include "services/image_compression_service.h"
#include "utils/jpeg_encoder.h"
#include "widgets/overlays/overlay_manager.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace yard;
using yard::test::openDialogNames;
using yard::test::runTask;
using yard::test::topDialogText;

namespace {

// A minimal big-endian EXIF block whose only entry is the orientation
// (tag 0x0112, SHORT, one value).
QByteArray exifWithOrientation(quint16 orientation)
{
    // The sizes are given explicitly because these literals contain zero bytes; without a size the
    // QByteArray would end at the first one.
    QByteArray payload("Exif\0\0", 6);
    payload += QByteArray("MM\0\x2a\0\0\0\x08", 8); // TIFF header, IFD0 at offset 8
    payload += QByteArray("\0\x01", 2); // one entry
    payload += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);
    // A SHORT fills the first two bytes of the entry's four-byte value field, high byte first.
    // Orientation 6 is written as 00 06, and the two zero bytes that follow pad the field.
    payload += char(orientation >> 8);
    payload += char(orientation & 0xFF);
    payload += QByteArray("\0\0", 2);
    payload += QByteArray("\0\0\0\0", 4); // no next IFD
    QByteArray segment("\xFF\xE1", 2);
    // A JPEG segment's length counts its own two bytes but not the two marker bytes. Here the
    // payload is 32 bytes, so 34 is stored as 00 22 and the whole segment takes 36 bytes.
    const int length = int(payload.size()) + 2;
    segment += char(length >> 8);
    segment += char(length & 0xFF);
    return segment + payload;
}

// Red top-left quarter on blue, so a turned or mirrored output shows.
QImage testPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 200));
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height / 2, QColor(220, 0, 0));
    return image;
}

// Encodes in memory with Qt's own writer for the format. A failure ends the whole run, because a
// row without its input could prove nothing; webp and tiff need their Qt image format plugins
// installed.
QByteArray encode(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // qstrcmp compares the characters; comparing the two pointers with == would not. Formats other
    // than jpeg keep their writer's default quality.
    if (qstrcmp(format, "jpeg") == 0)
        writer.setQuality(95);
    if (!writer.write(image))
        qFatal("cannot write test picture: %s", qPrintable(writer.errorString()));
    return bytes;
}

// Writes the bytes under the test directory and returns the full path. The file is closed, and so
// flushed, when the function returns, before a caller hands the path on. Writing the same name
// again replaces the old content.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Decodes the pixels as they are stored: the orientation is not applied, so a result's size can be
// compared directly. The format is detected from the bytes, since a buffer has no file name to
// hint at it. Undecodable bytes give a null image, which fails the callers' size checks.
QImage decode(const QByteArray &bytes, QByteArray *format = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(false);
    if (format)
        *format = reader.format();
    return reader.read();
}

// What the headers of a JPEG say about its coding. The marker stays 0 and the sampling list stays
// empty when no frame header is found.
struct FrameInfo
{
    int marker = 0; // 0xC0 baseline, 0xC2 progressive, ...
    // The high four bits are the horizontal factor and the low four the vertical one; a luminance
    // byte of 0x22 beside chroma bytes of 0x11 would mean colour halved both ways.
    QList<int> sampling; // one byte per component, 0x11 = no subsampling
    bool jfifFirst = false;
};

// Walks the segments that follow the two-byte start marker until it reaches the frame header,
// without decoding any picture data. It gives up at the first byte that is not a marker, or when
// fewer than four bytes are left for marker and length.
FrameInfo frameInfo(const QByteArray &jpeg)
{
    FrameInfo info;
    // After the start marker, bytes 2 and 3 are the first segment's marker, 4 and 5 its length,
    // and its identifier begins at 6. The size test comes first because at() must not be called
    // past the end.
    info.jfifFirst = jpeg.size() > 11 && quint8(jpeg.at(3)) == 0xE0 && jpeg.mid(6, 5) == QByteArray("JFIF\0", 5);
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg.at(at)) == 0xFF) {
        const int marker = quint8(jpeg.at(at + 1));
        const int length = (quint8(jpeg.at(at + 2)) << 8) | quint8(jpeg.at(at + 3));
        // The range stops at 0xC3 because 0xC4 is the marker for Huffman tables, not for a frame.
        if (marker >= 0xC0 && marker <= 0xC3) {
            info.marker = marker;
            // From the marker on, a frame header holds marker (2 bytes), length (2), precision
            // (1), height (2) and width (2), so the component count is at offset 9. Three bytes
            // per component follow: id, sampling, table. The sampling bytes are therefore at 11,
            // 14 and 17.
            const int components = quint8(jpeg.at(at + 9));
            for (int i = 0; i < components; ++i)
                info.sampling << quint8(jpeg.at(at + 11 + 3 * i));
            return info;
        }
        // Compressed data follows the scan header and is not made of length-prefixed segments, so
        // the walk cannot go on.
        if (marker == 0xDA)
            break;
        // The length leaves out the marker, hence the extra 2: a 16-byte segment at offset 2 is
        // followed by the next one at 20.
        at += 2 + length;
    }
    return info;
}

} // namespace

class TestImageCompression : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void fittedSize_data();
    void fittedSize();
    void jpegKeepsExif_data();
    void jpegKeepsExif();
    void anyFormatBecomesFittedJpeg_data();
    void anyFormatBecomesFittedJpeg();
    void notAPictureIsRefused_data();
    void notAPictureIsRefused();
    void uiThreadStaysFree();

private:
    // Owned here for the whole run, because the overlay manager is handed only the raw pointer.
    std::unique_ptr<QWidget> m_window;
    QTemporaryDir m_dir;
};

// A failed check here makes Qt Test skip the other tests. The window is shown and exposed before
// it becomes the host, so that popups open over a real window.
void TestImageCompression::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_window = std::make_unique<QWidget>();
    m_window->setObjectName(QStringLiteral("mainWindow"));
    m_window->resize(1280, 800);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    OverlayManager::instance().setHost(m_window.get());
}

// Runs after each data row, also a failed one. Without it the popup of one refused picture would
// still be listed when the next row compares the open dialogs.
void TestImageCompression::cleanup()
{
    test::AppFixture::closeOverlays();
}

void TestImageCompression::fittedSize_data()
{
    QTest::addColumn<QSize>("in");
    QTest::addColumn<QSize>("out");
    QTest::newRow("4000x3000") << QSize(4000, 3000) << QSize(1920, 1440);
    QTest::newRow("2592x1944") << QSize(2592, 1944) << QSize(1920, 1440);
    // The shorter side is rounded to the nearest pixel: 1000 * 1920 / 1921 is 999.48 and becomes
    // 999, while 1001 * 1920 / 2000 in the next row is 960.96 and becomes 961.
    QTest::newRow("1921x1000") << QSize(1921, 1000) << QSize(1920, 999);
    QTest::newRow("2000x1001") << QSize(2000, 1001) << QSize(1920, 961);
    QTest::newRow("1000x1921") << QSize(1000, 1921) << QSize(999, 1920);
    QTest::newRow("1920x1920 kept") << QSize(1920, 1920) << QSize(1920, 1920);
    QTest::newRow("1920x1080 kept") << QSize(1920, 1080) << QSize(1920, 1080);
    QTest::newRow("small never enlarged") << QSize(640, 480) << QSize(640, 480);
    // 2 * 1920 / 10000 is 0.38, which would round to a height of 0 and an empty picture; the
    // height is held at 1.
    QTest::newRow("thin strip keeps a pixel") << QSize(10000, 2) << QSize(1920, 1);
}

void TestImageCompression::fittedSize()
{
    QFETCH(QSize, in);
    QFETCH(QSize, out);
    QCOMPARE(ImageCompressionService::fittedSize(in, 1920, 1920), out);
}

void TestImageCompression::jpegKeepsExif_data()
{
    QTest::addColumn<QSize>("in");
    QTest::addColumn<QSize>("out");
    QTest::newRow("scaled 4000x3000") << QSize(4000, 3000) << QSize(1920, 1440);
    // Nothing is scaled here, so this row shows that the EXIF block is also kept when the size
    // already fits.
    QTest::newRow("already small") << QSize(800, 600) << QSize(800, 600);
}

void TestImageCompression::jpegKeepsExif()
{
    QFETCH(QSize, in);
    QFETCH(QSize, out);
    const QByteArray exif = exifWithOrientation(6); // turned 90 degrees clockwise
    const QByteArray source = encodeJpeg444(testPicture(in.width(), in.height()), 90, exif).value();
    // Makes sure the block is in the source before the service runs, so a later mismatch points at
    // the service and not at the input.
    QCOMPARE(ImageCompressionService::exifSegment(source), exif);
    const QString path = writeFile(m_dir, QStringLiteral("exif_%1.jpg").arg(in.width()), source);

    ImageCompressionService service;
    const PictureFile picture = runTask(service.compressSingleImageFromPath(path));
    QVERIFY(picture.inMemory());
    QVERIFY(picture.path().isEmpty());
    QVERIFY(openDialogNames().isEmpty());
    const QByteArray bytes = picture.readAll();

    // Pixels as stored, fitted; not turned upright.
    QByteArray format;
    const QImage decoded = decode(bytes, &format);
    QCOMPARE(format, QByteArray("jpeg"));
    QCOMPARE(decoded.size(), out);
    // The samples lie well inside their areas, away from the blended colour edge. At 1920x1440
    // they are (240, 180) in the red quarter, which ends at 960x720, and (1680, 1260) in the blue.
    const QColor topLeft = decoded.pixelColor(out.width() / 8, out.height() / 8);
    const QColor bottomRight = decoded.pixelColor(out.width() * 7 / 8, out.height() * 7 / 8);
    // JPEG is lossy, so the colours are checked by range and not compared with the exact 220 and
    // 200 that were painted.
    QVERIFY2(topLeft.red() > 180 && topLeft.blue() < 60, qPrintable(topLeft.name()));
    QVERIFY2(bottomRight.blue() > 160 && bottomRight.red() < 60, qPrintable(bottomRight.name()));

    // The EXIF block travels unchanged and readers still see the orientation.
    QCOMPARE(ImageCompressionService::exifSegment(bytes), exif);
    // A second reader is needed because decode() switches the orientation off and returns only
    // pixels.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QCOMPARE(reader.transformation(), QImageIOHandler::TransformationRotate90);

    // Baseline JPEG with its JFIF header first, three components.
    const FrameInfo frame = frameInfo(bytes);
    QVERIFY(frame.jfifFirst);
    QCOMPARE(frame.marker, 0xC0);
    QCOMPARE(frame.sampling.size(), 3);
    // The parentheses keep the commas of the list from being taken as separate macro arguments.
    QCOMPARE(frame.sampling, (QList<int>{0x11, 0x11, 0x11}));
}

void TestImageCompression::anyFormatBecomesFittedJpeg_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("in");
    QTest::addColumn<QSize>("out");
    QTest::newRow("png 4000x3000") << QByteArray("png") << "a.png" << QSize(4000, 3000) << QSize(1920, 1440);
    QTest::newRow("png small") << QByteArray("png") << "b.png" << QSize(300, 200) << QSize(300, 200);
    QTest::newRow("jpeg 1921x1000") << QByteArray("jpeg") << "c.jpg" << QSize(1921, 1000) << QSize(1920, 999);
    QTest::newRow("jpeg 1000x1921") << QByteArray("jpeg") << "d.jpg" << QSize(1000, 1921) << QSize(999, 1920);
    QTest::newRow("bmp 2000x1001") << QByteArray("bmp") << "e.bmp" << QSize(2000, 1001) << QSize(1920, 961);
    QTest::newRow("jpeg 1920x1080 re-encoded") << QByteArray("jpeg") << "f.jpg" << QSize(1920, 1080)
                                               << QSize(1920, 1080);
    QTest::newRow("webp 2400x1200") << QByteArray("webp") << "h.webp" << QSize(2400, 1200) << QSize(1920, 960);
    QTest::newRow("tiff 1000x3000") << QByteArray("tiff") << "i.tif" << QSize(1000, 3000) << QSize(640, 1920);
    // The content decides how a file is decoded, not its suffix.
    QTest::newRow("png under a jpg name") << QByteArray("png") << "g.jpg" << QSize(2592, 1944) << QSize(1920, 1440);
    // Past the image readers' own allocation limit (about 5790 square).
    QTest::newRow("jpeg 6000x6000") << QByteArray("jpeg") << "j.jpg" << QSize(6000, 6000) << QSize(1920, 1920);
    // The width is exactly at the service's limit of 12000 and is still accepted; 12001 is refused
    // in notAPictureIsRefused. The height is 40 * 1920 / 12000 = 6.4, rounded to 6.
    QTest::newRow("png 12000x40") << QByteArray("png") << "k.png" << QSize(12000, 40) << QSize(1920, 6);
}

void TestImageCompression::anyFormatBecomesFittedJpeg()
{
    QFETCH(QByteArray, format);
    QFETCH(QString, name);
    QFETCH(QSize, in);
    QFETCH(QSize, out);
    const QByteArray source = encode(testPicture(in.width(), in.height()), format.constData());
    const QString path = writeFile(m_dir, name, source);

    ImageCompressionService service;
    const PictureFile picture = runTask(service.compressSingleImageFromPath(path));
    QVERIFY(picture.inMemory());
    // The result keeps the source's file name, suffix included: "a.png" stays "a.png" although its
    // bytes are now JPEG.
    QCOMPARE(picture.name(), name);
    const QByteArray bytes = picture.readAll();
    QVERIFY(bytes != source); // re-encoded even when the size is kept
    QByteArray decodedFormat;
    QCOMPARE(decode(bytes, &decodedFormat).size(), out);
    QCOMPARE(decodedFormat, QByteArray("jpeg"));
    QCOMPARE(frameInfo(bytes).marker, 0xC0);
    // The sources come from Qt's writer without an EXIF block, and the service must not add one of
    // its own.
    QVERIFY(ImageCompressionService::exifSegment(bytes).isEmpty());
    QVERIFY(openDialogNames().isEmpty());
}

void TestImageCompression::notAPictureIsRefused_data()
{
    QTest::addColumn<QString>("name"); // empty: a path that does not exist
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("popupStart");
    QTest::newRow("text named .jpg") << "notes.jpg" << QByteArray("just some text, not a picture\n")
                                     << "Compression error: Failed to decode image";
    QTest::newRow("empty .png") << "empty.png" << QByteArray() << "Compression error: Failed to decode image";
    QTest::newRow("missing path") << QString() << QByteArray() << "Failed to compress image: ";
    // One pixel over the limit but only 4 high, so the refusal must come from the dimensions and
    // not from the amount of data.
    QTest::newRow("wider than 12000 pixels") << "wide.png" << encode(testPicture(12001, 4), "png")
                                             << "Compression error: The picture is larger than 12000 by 12000 pixels";
}

void TestImageCompression::notAPictureIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, popupStart);
    const QString path =
        name.isEmpty() ? m_dir.filePath(QStringLiteral("no/such/picture.jpg")) : writeFile(m_dir, name, content);

    ImageCompressionService service;
    // Stays false if the task ends without a ServiceError, so a silently accepted file fails the
    // test.
    bool refused = false;
    try {
        runTask(service.compressSingleImageFromPath(path));
    } catch (const ServiceError &error) {
        refused = true;
        QVERIFY2(error.text().startsWith(popupStart), qPrintable(error.text()));
    }
    QVERIFY(refused);
    // A refusal is reported twice, as the exception to the caller and as one popup to the user,
    // and both begin with the same text.
    QCOMPARE(openDialogNames(), QStringList{QStringLiteral("errorPopup")});
    const QString popup = topDialogText(QStringLiteral("errorPopupMessage"));
    QVERIFY2(popup.startsWith(popupStart), qPrintable(popup));
    if (name.isEmpty())
        QVERIFY2(popup.contains(path), qPrintable(popup));
}

// A zero-interval timer ticks on each pass of the UI thread's event loop while the service works.
// If decoding or encoding ran on this thread, the loop would stand still and the count would stay
// near zero.
void TestImageCompression::uiThreadStaysFree()
{
    QImage big = testPicture(4000, 3000);
    {
        QPainter painter(&big); // some detail so decoding and encoding do real work
        // Draws 429 stripes, 3 pixels high and 7 apart, whose colours change with y. The painter's
        // block ends before the picture is encoded, so the painting is finished by then.
        for (int y = 0; y < 3000; y += 7)
            painter.fillRect(0, y, 4000, 3, QColor((y * 13) % 256, (y * 7) % 256, (y * 3) % 256));
    }
    const QString path = writeFile(m_dir, QStringLiteral("big.jpg"), encode(big, "jpeg"));

    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(0);
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start();
    ImageCompressionService service;
    const PictureFile picture = runTask(service.compressSingleImageFromPath(path));
    ticker.stop();
    QVERIFY(picture.inMemory());
    // A low bar on purpose of the check: ten passes already show a running loop, whatever the
    // speed of the machine.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
}

QTEST_MAIN(TestImageCompression)
#include "tst_image_compression.moc"
