#pragma once

#include "model/print/print_label_values.h"

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QRectF>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QPaintDevice;

namespace yard {

// The three logos the tag and label documents draw: the customers vesk and
// brennmoor ("oxu") and the operating company. Read from the bundled
// pictures (":/assets/images/logo/...") once, where they are first drawn (a
// preview draws its pages on a worker thread), and shared by every copy and
// every load() while any is held.
class PrintLogos
{
public:
    static PrintLogos load();

    const QImage &vesk() const;
    const QImage &brennmoor() const;
    const QImage &company() const;

private:
    struct Pictures;
    const Pictures &pictures() const;

    std::shared_ptr<Pictures> m_pictures;
};

// The page layout of a sheet, portrait, without margins of its own (the
// documents keep their margins themselves).
QPageLayout printSheetLayout(PrintSheet sheet);
// The Outfit family the documents print with (the bundled font files).
QString printFontFamily();

// The standard pallet tag: one page per copy, pallet numbers counting from
// the starting number. The same layout paints the PDF, the printer's pages
// and the preview.
class PalletTagDocument
{
public:
    PalletTagDocument(PalletTagValues values, PrintSheet sheet, PrintLogos logos);

    int pageCount() const { return m_values.copies < 1 ? 0 : m_values.copies; }
    const PalletTagValues &values() const { return m_values; }
    PrintSheet sheet() const { return m_sheet; }

    // Paints page `index` into `page`, a rectangle of the sheet's size in
    // points under the painter's transform; `fontDpi` is the resolution the
    // painter's device gives fonts.
    void paintPage(QPainter &painter, const QRectF &page, int index, double fontDpi) const;
    // Paints every page on a paged device (a PDF writer or a printer).
    void render(QPagedPaintDevice &device) const;
    // The document as PDF bytes; empty when it has no pages.
    QByteArray pdf() const;
    // Page `index` as a picture `width` pixels wide (the preview).
    QImage pageImage(int index, int width) const;

private:
    PalletTagValues m_values;
    PrintSheet m_sheet;
    PrintLogos m_logos;
};

// The customisable label: max(copies, 1) identical pages.
class CustomLabelDocument
{
public:
    CustomLabelDocument(CustomLabelValues values, PrintSheet sheet, PrintLogos logos);

    int pageCount() const { return m_values.pageCount(); }
    const CustomLabelValues &values() const { return m_values; }
    PrintSheet sheet() const { return m_sheet; }

    void paintPage(QPainter &painter, const QRectF &page, double fontDpi) const;
    void render(QPagedPaintDevice &device) const;
    QByteArray pdf() const;
    QImage pageImage(int width) const;

private:
    CustomLabelValues m_values;
    PrintSheet m_sheet;
    PrintLogos m_logos;
};

} // namespace yard
