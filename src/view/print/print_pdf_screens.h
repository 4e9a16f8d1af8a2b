#pragma once

#include "model/print/print_label_values.h"
#include "platform/print_sink.h"
#include "widgets/print/print_tag_document.h"

#include <QImage>
#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace yard {

class CircularProgress;

// The preview of a tag or label document: its first pages as pictures at
// most 275 pixels wide, without controls of its own, and a progress
// indicator while they are built. Pictures and documents are built off the
// UI thread. Its two print operations build the whole document and hand it
// to the installed print sink.
class PrintPdfPane : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPreviewPages = 3;
    static constexpr int kMaxWidth = 275;

    bool isBuilding() const { return m_building; }
    // The page pictures shown now.
    QList<QImage> shownPages() const { return m_pages; }
    // How many times the pictures were built (tests count rebuilds).
    int buildCount() const { return m_buildCount; }

    // The document on the tag sheet (288 x 576 pt) or on A4, to the print
    // sink: one copy, no job name of its own. Completes when the sink is
    // done; false when nothing was printed.
    QCoro::Task<bool> generateAndPrintPdf();
    QCoro::Task<bool> generateAndPrintPdfA4();

Q_SIGNALS:
    void pagesShown();

protected:
    // Registers the print font (on the UI thread, before any worker paints)
    // and loads the logos the documents carry.
    PrintPdfPane(const QString &objectName, QWidget *parent);
    // The pictures' width in device pixels.
    int previewWidth() const;
    // Rebuilds the pictures: `pages` runs on a worker.
    void rebuild(std::function<QList<QImage>()> pages);
    // The document on `sheet`: its PDF (built on a worker) and its painter.
    struct Document
    {
        std::function<QByteArray()> pdf;
        std::function<void(QPagedPaintDevice &)> render;
    };
    virtual Document document(PrintSheet sheet) const = 0;
    // The Document of a `Doc` made of `values` on `sheet` with the logos.
    template<class Doc, class Values>
    Document documentOf(const Values &values, PrintSheet sheet) const
    {
        auto doc = std::make_shared<const Doc>(values, sheet, m_logos);
        return Document{[doc] { return doc->pdf(); }, [doc](QPagedPaintDevice &device) { doc->render(device); }};
    }

    PrintLogos m_logos;

private:
    QCoro::Task<void> build(std::function<QList<QImage>()> pages, quint64 generation);
    QCoro::Task<bool> printOn(PrintSheet sheet);
    void showPages();

    QStackedLayout *m_stack = nullptr;
    CircularProgress *m_progress = nullptr;
    QWidget *m_pagesView = nullptr;
    QVBoxLayout *m_pagesLayout = nullptr;
    QList<QImage> m_pages;
    bool m_building = false;
    quint64 m_generation = 0;
    int m_buildCount = 0;
};

// The standard pallet tag's preview and print operations.
class UniversalPrintPdfScreen : public PrintPdfPane
{
    Q_OBJECT
public:
    explicit UniversalPrintPdfScreen(QWidget *parent = nullptr);
    void setValues(PalletTagValues values);
    const PalletTagValues &values() const { return m_values; }
    // The document's PDF bytes.
    QByteArray generateRotatedPdf(PrintSheet sheet) const;

protected:
    Document document(PrintSheet sheet) const override;

private:
    PalletTagValues m_values;
};

// The customisable label's preview and print operations.
class CustomLabelPdfScreen : public PrintPdfPane
{
    Q_OBJECT
public:
    explicit CustomLabelPdfScreen(QWidget *parent = nullptr);
    void setValues(CustomLabelValues values);
    const CustomLabelValues &values() const { return m_values; }
    QByteArray generateLabelPdf(PrintSheet sheet) const;

protected:
    Document document(PrintSheet sheet) const override;

private:
    CustomLabelValues m_values;
};

} // namespace yard
