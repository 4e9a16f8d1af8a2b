// The picture client against a hostile picture host on loopback: bodies past
// the cap (with and without a length), a refused status and a redirect to
// another scheme, each with a body that never ends, and a body that trickles
// for ever. Each fetch ends with its error, the client leaves the host, and
// the host gets to write little more than the kernel's buffers hold. Also
// the pixel cap of decoding: the largest picture it promises decodes.

#include "task_runner.h"

#include "services/picture_client.h"

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace yard;
using namespace yard::test;

namespace {

constexpr qint64 kCap = 1024 * 1024;

// Answers every request with a head and then a body that it writes as fast
// as the client reads it (never more than 1 MB waiting), up to `limit`, or
// one byte every 20 ms when trickling.
class HostilePictureHost : public QObject
{
    Q_OBJECT
public:
    enum class Mode { EndlessBody, HugeLength, RefusedStatus, RedirectElsewhere, Trickle, Picture };
    Q_ENUM(Mode)

    explicit HostilePictureHost(Mode mode)
        : m_mode(mode)
    {
        if (!m_server.listen(QHostAddress::LocalHost, 0))
            qFatal("the picture host cannot listen");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onRequest(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    ++left;
                    socket->deleteLater();
                });
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/pictures/a.png").arg(m_server.serverPort())); }

    qint64 written = 0;
    qint64 limit = qint64(512) * 1024 * 1024;
    // What Mode::Picture serves.
    QByteArray picture;
    int left = 0;

private:
    void onRequest(QTcpSocket *socket)
    {
        m_request += socket->readAll();
        if (!m_request.contains("\r\n\r\n") || m_answered)
            return;
        m_answered = true;
        QByteArray head;
        switch (m_mode) {
        case Mode::EndlessBody:
            head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n";
            break;
        case Mode::HugeLength:
            head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 10000000000\r\n\r\n";
            break;
        case Mode::RefusedStatus:
            head = "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n";
            break;
        case Mode::RedirectElsewhere:
            head = "HTTP/1.1 302 Found\r\nLocation: ftp://127.0.0.1/a.png\r\nConnection: close\r\n\r\n";
            break;
        case Mode::Picture:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                          + QByteArray::number(picture.size()) + "\r\n\r\n" + picture);
            socket->disconnectFromHost();
            return;
        case Mode::Trickle:
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 1000000\r\n\r\n");
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [this, socket] {
                socket->write("x");
                ++written;
            });
            timer->start(20);
            return;
        }
        socket->write(head);
        auto fill = [this, socket] {
            while (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024
                   && written < limit) {
                socket->write(QByteArray(0x40000, 'x'));
                written += 0x40000;
            }
        };
        connect(socket, &QTcpSocket::bytesWritten, socket, fill);
        fill();
    }

    Mode m_mode;
    QTcpServer m_server;
    QByteArray m_request;
    bool m_answered = false;
};

QByteArray pngBytes(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", 100);
    return bytes;
}

// A JPEG of `stored` pixels whose metadata asks for it to be shown turned a
// quarter (orientation 6, as a camera held upright writes it): it is shown
// `stored.transposed()`.
QByteArray turnedJpegBytes(QSize stored)
{
    QImage image(stored, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    // An APP1 segment holding one orientation entry, put after the start.
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01\0\x06\0\0", 12);
    tiff += QByteArray(4, '\0');
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(payload.size()) + 2;
    QByteArray segment("\xff\xe1", 2);
    segment += char(length >> 8);
    segment += char(length & 0xff);
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

} // namespace

class TestPictureClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostileHostsAreLeft_data();
    void hostileHostsAreLeft();
    void picturesUpToThePixelCapDecode_data();
    void picturesUpToThePixelCapDecode();
    void picturesShownSmallComeScaledDown_data();
    void picturesShownSmallComeScaledDown();
};

void TestPictureClient::hostileHostsAreLeft_data()
{
    using Mode = HostilePictureHost::Mode;
    using Kind = PictureError::Kind;
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<Kind>("kind");
    QTest::addRow("body past the cap, no length") << Mode::EndlessBody << Kind::TooLarge;
    QTest::addRow("length past the cap") << Mode::HugeLength << Kind::TooLarge;
    QTest::addRow("refused status, endless body") << Mode::RefusedStatus << Kind::Network;
    QTest::addRow("redirect to another scheme, endless body") << Mode::RedirectElsewhere << Kind::RefusedAddress;
    QTest::addRow("body trickling for ever") << Mode::Trickle << Kind::TimedOut;
}

void TestPictureClient::hostileHostsAreLeft()
{
    QFETCH(HostilePictureHost::Mode, mode);
    QFETCH(PictureError::Kind, kind);
    HostilePictureHost host(mode);
    QNetworkAccessManager network;
    PictureClientOptions options;
    options.maxBytes = kCap;
    options.deadlineMs = 1000; // the inactivity limit (30 s) never passes for a trickle
    PictureClient client(options, &network);

    std::optional<PictureError> failure;
    try {
        runTask(client.fetchBytes(host.url()), 60000);
    } catch (const PictureError &error) {
        failure = error;
    }
    QVERIFY(failure);
    QCOMPARE(failure->kind(), kind);
    QTRY_COMPARE(host.left, 1);
    // The cap, and what the loopback buffers took before the client left.
    QVERIFY2(host.written < kCap + 24 * 1024 * 1024, QByteArray::number(host.written).constData());
}

void TestPictureClient::picturesUpToThePixelCapDecode_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("decodes");
    QTest::addRow("6000 square") << QSize(6000, 6000) << true;
    QTest::addRow("12000 by 4") << QSize(12000, 4) << true;
    QTest::addRow("12001 by 4") << QSize(12001, 4) << false;
}

void TestPictureClient::picturesUpToThePixelCapDecode()
{
    QFETCH(QSize, size);
    QFETCH(bool, decodes);
    const QByteArray bytes = pngBytes(size);
    try {
        const QImage image = PictureClient::decode(bytes, PictureClientOptions().maxImageSize);
        QVERIFY(decodes);
        QCOMPARE(image.size(), size);
    } catch (const PictureError &error) {
        QVERIFY2(!decodes, qPrintable(error.message()));
        QCOMPARE(error.kind(), PictureError::Kind::TooLarge);
    }
}

void TestPictureClient::picturesShownSmallComeScaledDown_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("cover");
    QTest::addColumn<QSize>("expected");
    // Stored turned a quarter, as a camera held upright writes it.
    QTest::addColumn<bool>("turned");
    QTest::addRow("larger both ways") << QSize(1200, 900) << QSize(100, 100) << QSize(133, 100) << false;
    QTest::addRow("a thumbnail's height") << QSize(900, 1200) << QSize(1, 100) << QSize(75, 100) << false;
    QTest::addRow("just past the size") << QSize(101, 202) << QSize(100, 100) << QSize(100, 200) << false;
    QTest::addRow("smaller one way") << QSize(1200, 50) << QSize(100, 100) << QSize(1200, 50) << false;
    QTest::addRow("no size asked") << QSize(400, 300) << QSize() << QSize(400, 300) << false;
    QTest::addRow("turned, larger both ways") << QSize(1200, 900) << QSize(100, 100) << QSize(100, 133) << true;
    QTest::addRow("turned, a thumbnail's height") << QSize(1200, 900) << QSize(1, 100) << QSize(75, 100) << true;
    // Larger than the place both ways only as it is stored.
    QTest::addRow("turned, smaller one way when shown") << QSize(1200, 80) << QSize(100, 60) << QSize(80, 1200) << true;
}

// A picture fetched for a small place comes scaled down to what covers the
// place, so that the screen showing it has nothing large left to scale.
void TestPictureClient::picturesShownSmallComeScaledDown()
{
    QFETCH(QSize, size);
    QFETCH(QSize, cover);
    QFETCH(QSize, expected);
    QFETCH(bool, turned);
    HostilePictureHost host(HostilePictureHost::Mode::Picture);
    host.picture = turned ? turnedJpegBytes(size) : pngBytes(size);
    QNetworkAccessManager network;
    PictureClient client({}, &network);
    const QImage image = runTask(client.fetch(host.url(), {}, cover), 60000);
    QCOMPARE(image.size(), expected);
    const QColor middle = image.pixelColor(image.width() / 2, image.height() / 2);
    const QColor cyan(Qt::darkCyan);
    // A JPEG's colours are near, not exact.
    const int off = turned ? 6 : 0;
    QVERIFY2(qAbs(middle.red() - cyan.red()) <= off && qAbs(middle.green() - cyan.green()) <= off
                 && qAbs(middle.blue() - cyan.blue()) <= off,
             qPrintable(middle.name()));
}

QTEST_GUILESS_MAIN(TestPictureClient)
#include "tst_picture_client.moc"
