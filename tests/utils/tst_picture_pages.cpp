// Pictures on pages of their own: usable as any picture, alive while any copy is.
#include "utils/picture_pages.h"

#include <QPainter>
#include <QPixmap>
#include <QTest>

using namespace yard;

class TestPicturePages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void behavesAsAPicture_data();
    void behavesAsAPicture();
};

namespace {

void picturePagesDraw(QImage &picture)
{
    picture.fill(Qt::white);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 120, 200));
    p.drawEllipse(QRect(QPoint(3, 5), picture.size() / 2));
    p.fillRect(QRect(picture.width() - 7, picture.height() - 9, 7, 9), QColor(200, 40, 10));
}

} // namespace

void TestPicturePages::behavesAsAPicture_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QImage::Format>("format");
    QTest::addRow("a window's picture") << QSize(1280, 800) << QImage::Format_ARGB32_Premultiplied;
    QTest::addRow("three bytes a pixel, odd width") << QSize(1001, 999) << QImage::Format_RGB888;
    QTest::addRow("one byte a pixel, odd width") << QSize(1203, 1001) << QImage::Format_Grayscale8;
    QTest::addRow("small: an ordinary picture") << QSize(64, 48) << QImage::Format_RGB32;
}

void TestPicturePages::behavesAsAPicture()
{
    QFETCH(QSize, size);
    QFETCH(QImage::Format, format);
    QImage expected(size, format);
    picturePagesDraw(expected);

    QImage picture = pictureOnOwnPages(size, format);
    QCOMPARE(picture.size(), size);
    QCOMPARE(picture.format(), format);
    QCOMPARE(picture.bytesPerLine(), expected.bytesPerLine());
    picturePagesDraw(picture);
    QCOMPARE(picture, expected);

    // A copy outlives the picture it was taken from, and writing to it
    // leaves the other copies as they were.
    QImage copy = picture;
    QImage held = copy;
    picture = QImage();
    QCOMPARE(copy, expected);
    copy.setPixel(0, 0, 0);
    QCOMPARE(held, expected);
    QCOMPARE(held.pixelColor(0, 0), expected.pixelColor(0, 0));

    // A pixmap made from it keeps it for as long as the pixmap lives.
    const QPixmap pixmap = QPixmap::fromImage(std::move(held));
    QCOMPARE(pixmap.toImage().convertToFormat(format), expected);
}

QTEST_MAIN(TestPicturePages)
#include "tst_picture_pages.moc"
