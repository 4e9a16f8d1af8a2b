#include "widgets/print/print_qr_code.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

#include <zint.h>

#include <memory>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcQr, "yard.print.qr")

struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { ZBarcode_Delete(symbol); }
};

} // namespace

PrintQrCode PrintQrCode::encode(const QString &text)
{
    PrintQrCode code;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol)
        return code;
    symbol->symbology = BARCODE_QRCODE;
    symbol->option_1 = 1; // error-correction level L
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    symbol->scale = 1.0f;
    const QByteArray bytes = text.toUtf8();
    const int status = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    if (status >= ZINT_ERROR || !symbol->vector) {
        qCWarning(lcQr) << "QR code not made:" << symbol->errtxt;
        return code;
    }
    // Vector units are half a module at scale 1; keep the proportions only.
    code.m_width = symbol->vector->width;
    code.m_height = symbol->vector->height;
    for (const zint_vector_rect *rect = symbol->vector->rectangles; rect; rect = rect->next)
        code.m_modules.append(QRectF(rect->x, rect->y, rect->width, rect->height));
    return code;
}

void PrintQrCode::paint(QPainter &painter, const QRectF &box) const
{
    if (isEmpty() || m_width <= 0 || m_height <= 0)
        return;
    const double scale = std::min(box.width() / m_width, box.height() / m_height);
    const QPointF origin(box.center().x() - m_width * scale / 2, box.center().y() - m_height * scale / 2);
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPainterPath path;
    for (const QRectF &module : m_modules)
        path.addRect(QRectF(origin.x() + module.x() * scale, origin.y() + module.y() * scale,
                            module.width() * scale, module.height() * scale));
    path.setFillRule(Qt::WindingFill);
    painter.drawPath(path);
    painter.restore();
}

} // namespace yard
