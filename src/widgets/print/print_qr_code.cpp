/*
 * Turns a text into a QR symbol and paints it. encode has zint build the symbol as vector
 * rectangles, copies them and the symbol's size, and releases the zint structure; paint later
 * scales that copy into a box. The zint functions are looked up on the first encode, and a failed
 * lookup gives an empty code, which paint skips.
 */
#include "widgets/print/print_qr_code.h"

#include "platform/late_library.h"

#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>

#include <zint.h>

#include <memory>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcQr, "yard.print.qr")

// zint is opened when the first QR code is made: a start that prints
// nothing does not map it. The version is that of the header compiled
// against (zint.h names none), whose structure layout the code relies on.
struct QrFunctions
{
    decltype(&ZBarcode_Create) create = nullptr;
    decltype(&ZBarcode_Delete) destroy = nullptr;
    decltype(&ZBarcode_Encode_and_Buffer_Vector) encode = nullptr;
    QString error;
};

const QrFunctions &qrFunctions()
{
    // A local static runs the lookup once and keeps its result, failure included, for the rest of
    // the run.
    static const QrFunctions functions = [] {
        LateLibrary &library = LateLibrary::named("zint");
        QrFunctions f;
        // The chain stops at the first name not found, so later pointers may stay null; encode
        // reads the error before it calls through them.
        const bool all = library.bind(f.create, "ZBarcode_Create") && library.bind(f.destroy, "ZBarcode_Delete")
                         && library.bind(f.encode, "ZBarcode_Encode_and_Buffer_Vector");
        if (!all)
            f.error = library.error();
        return f;
    }();
    return functions;
}

struct SymbolDeleter
{
    void operator()(zint_symbol *symbol) const { qrFunctions().destroy(symbol); }
};

} // namespace

PrintQrCode PrintQrCode::encode(const QString &text)
{
    PrintQrCode code;
    const QrFunctions &zint = qrFunctions();
    if (!zint.error.isEmpty()) {
        qCWarning(lcQr) << "QR code not made:" << zint.error;
        return code;
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(zint.create());
    if (!symbol)
        return code;
    symbol->symbology = BARCODE_QRCODE;
    symbol->option_1 = 1; // error-correction level L
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    symbol->scale = 1.0f;
    const QByteArray bytes = text.toUtf8();
    const int status = zint.encode(
        symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()), int(bytes.size()), 0);
    // Statuses below ZINT_ERROR are warnings that still come with a symbol.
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
    // The smaller ratio lets both sides fit: a 50 by 50 symbol in a 70 by 100 box is scaled by 1.4
    // to 70 by 70.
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
    // Winding fill keeps overlapping rectangles black; the default odd-even rule would leave the
    // overlap white.
    path.setFillRule(Qt::WindingFill);
    painter.drawPath(path);
    painter.restore();
}

} // namespace yard
