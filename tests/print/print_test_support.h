#pragma once

// Reading tag and label documents back: pages through QtPdf, QR codes through
// zxing-cpp.

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QStringList>

#define ZX_USE_UTF8 1 // text() gives UTF-8
#include <ZXing/ReadBarcode.h>

#include <memory>

namespace print_test {

struct ReadPdf
{
    std::unique_ptr<QBuffer> buffer = std::make_unique<QBuffer>();
    std::unique_ptr<QPdfDocument> document = std::make_unique<QPdfDocument>();

    explicit ReadPdf(const QByteArray &pdf)
    {
        buffer->setData(pdf);
        buffer->open(QIODevice::ReadOnly);
        document->load(buffer.get());
    }
    int pages() const { return document->pageCount(); }
    QSizeF pointSize(int page) const { return document->pagePointSize(page); }
    QString text(int page) const { return document->getAllText(page).text(); }
    QImage image(int page, double scale = 3) const
    {
        const QSizeF size = pointSize(page) * scale;
        QImage rendered = document->render(page, size.toSize());
        QImage onWhite(rendered.size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        {
            QPainter p(&onWhite);
            p.drawImage(0, 0, rendered);
        }
        return onWhite;
    }
};

// A page's text without any white space (the text extraction does not keep
// every blank between words).
inline QString squeezed(QString text)
{
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

// The text of the one QR code on `image`; empty when none is read.
inline QString decodeQr(const QImage &image)
{
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                          int(grey.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const ZXing::Result result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid())
        return QString();
    return QString::fromStdString(result.text());
}

} // namespace print_test
