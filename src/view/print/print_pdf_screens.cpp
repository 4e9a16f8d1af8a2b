/*
 * Turns tag and label values into preview pictures and print jobs. A subclass stores its values
 * and passes rebuild a function that draws the first pages; build runs it on a worker and shows
 * the result unless a newer rebuild has started. Printing takes another path: printOn asks the
 * subclass for a document, builds its PDF on a worker and hands both PDF and painter to the print
 * sink, without waiting for the preview.
 */
#include "view/print/print_pdf_screens.h"

#include "controller/print/print_job.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/print/print_tag_document.h"
#include "widgets/scroll_content.h"

#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace yard {

PrintPdfPane::PrintPdfPane(const QString &objectName, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    auto *progressHolder = new QWidget;
    auto *progressLayout = new QVBoxLayout(progressHolder);
    m_progress = new CircularProgress(progressHolder);
    m_progress->setObjectName(QStringLiteral("printPreviewProgress"));
    progressLayout->addWidget(m_progress, 0, Qt::AlignCenter);
    m_stack->addWidget(progressHolder);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("printPreviewPages"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pagesView = new QWidget(scroll->viewport());
    m_pagesView->setObjectName(QStringLiteral("printPreviewPagesContent"));
    m_pagesLayout = new QVBoxLayout(m_pagesView);
    m_pagesLayout->setContentsMargins(0, 8, 0, 8);
    m_pagesLayout->setSpacing(12);
    // Taken as the area is styled, under the parents it stays in.
    setScrollContentOnPolish(scroll, m_pagesView);
    m_stack->addWidget(scroll);
    m_stack->setCurrentIndex(0);
    printFontFamily();
    m_logos = PrintLogos::load();
}

int PrintPdfPane::previewWidth() const
{
    // The ratio counts as at least 1 and the product is cut to whole pixels: 275 at ratio 1, 412
    // at 1.5, 550 at 2.
    return int(kMaxWidth * std::max<qreal>(1, devicePixelRatioF()));
}

void PrintPdfPane::rebuild(std::function<QList<QImage>()> pages)
{
    // The new number marks the builds still running as outdated.
    const quint64 generation = ++m_generation;
    m_building = true;
    m_stack->setCurrentIndex(0);
    // Started without waiting; a newer rebuild supersedes this one.
    launch(build(std::move(pages), generation), QStringLiteral("print preview pages"));
}

// The parameters are taken by value, since the coroutine goes on after rebuild has returned.
QCoro::Task<void> PrintPdfPane::build(std::function<QList<QImage>()> pages, quint64 generation)
{
    QPointer<PrintPdfPane> self(this);
    QFuture<QList<QImage>> future = QtConcurrent::run(std::move(pages));
    QList<QImage> images = co_await future;
    // The pane may be gone after the wait, so self is tested before the member is read. Of two
    // quick rebuilds, 1 and 2, the result of 1 is dropped whichever finishes first.
    if (!self || generation != m_generation)
        co_return;
    m_pages = std::move(images);
    m_building = false;
    ++m_buildCount;
    showPages();
    Q_EMIT pagesShown();
}

void PrintPdfPane::showPages()
{
    // Removes the former page labels and the stretch after them; the stretch has no widget, and
    // deleting null does nothing.
    while (QLayoutItem *item = m_pagesLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const qreal ratio = devicePixelRatioF();
    for (int i = 0; i < m_pages.size(); ++i) {
        QPixmap pixmap = QPixmap::fromImage(m_pages[i]);
        // The picture is in device pixels; with the ratio set, one 550 wide at ratio 2 takes 275
        // in the layout.
        pixmap.setDevicePixelRatio(ratio > 0 ? ratio : 1);
        auto *page = new QLabel;
        page->setObjectName(QStringLiteral("printPreviewPage"));
        page->setPixmap(pixmap);
        m_pagesLayout->addWidget(page, 0, Qt::AlignHCenter);
    }
    m_pagesLayout->addStretch(1);
    m_stack->setCurrentIndex(1);
}

QCoro::Task<bool> PrintPdfPane::generateAndPrintPdf()
{
    return printOn(PrintSheet::Tag);
}

QCoro::Task<bool> PrintPdfPane::generateAndPrintPdfA4()
{
    return printOn(PrintSheet::A4);
}

QCoro::Task<bool> PrintPdfPane::printOn(PrintSheet sheet)
{
    QPointer<PrintPdfPane> self(this);
    // Taken before the first wait, so a later setValues does not change this print. Its two
    // functions share one document and keep it alive.
    const Document doc = document(sheet);
    QFuture<QByteArray> future = QtConcurrent::run(doc.pdf);
    QByteArray pdf = co_await future;
    if (!self)
        co_return false;
    if (pdf.isEmpty()) {
        qInfo("The document has no pages: nothing to print.");
        co_return false;
    }
    PrintJob job;
    job.pdf = std::move(pdf);
    job.copies = 1;
    job.pageLayout = printSheetLayout(sheet);
    job.render = doc.render;
    co_return co_await printJob(std::move(job));
}

// --- The standard tag ------------------------------------------------------

UniversalPrintPdfScreen::UniversalPrintPdfScreen(QWidget *parent)
    : PrintPdfPane(QStringLiteral("universalPrintPdfScreen"), parent)
{
}

void UniversalPrintPdfScreen::setValues(PalletTagValues values)
{
    m_values = std::move(values);
    // Captures copies instead of this: the function runs on a worker while the members may change
    // or the pane may go.
    rebuild([values = m_values, logos = m_logos, width = previewWidth()] {
        const PalletTagDocument doc(values, PrintSheet::Tag, logos);
        QList<QImage> pages;
        for (int i = 0; i < std::min(doc.pageCount(), kPreviewPages); ++i)
            pages.append(doc.pageImage(i, width));
        return pages;
    });
}

QByteArray UniversalPrintPdfScreen::generateRotatedPdf(PrintSheet sheet) const
{
    return PalletTagDocument(m_values, sheet, m_logos).pdf();
}

PrintPdfPane::Document UniversalPrintPdfScreen::document(PrintSheet sheet) const
{
    return documentOf<PalletTagDocument>(m_values, sheet);
}

// --- The customisable label ------------------------------------------------

CustomLabelPdfScreen::CustomLabelPdfScreen(QWidget *parent)
    : PrintPdfPane(QStringLiteral("customLabelPdfScreen"), parent)
{
}

void CustomLabelPdfScreen::setValues(CustomLabelValues values)
{
    m_values = std::move(values);
    rebuild([values = m_values, logos = m_logos, width = previewWidth()] {
        const CustomLabelDocument doc(values, PrintSheet::Tag, logos);
        QList<QImage> pages;
        // pageImage takes no page number here, so one picture is drawn and repeated: five pages
        // show it three times, two pages twice.
        const QImage page = doc.pageImage(width);
        for (int i = 0; i < std::min(doc.pageCount(), kPreviewPages); ++i)
            pages.append(page);
        return pages;
    });
}

QByteArray CustomLabelPdfScreen::generateLabelPdf(PrintSheet sheet) const
{
    return CustomLabelDocument(m_values, sheet, m_logos).pdf();
}

PrintPdfPane::Document CustomLabelPdfScreen::document(PrintSheet sheet) const
{
    return documentOf<CustomLabelDocument>(m_values, sheet);
}

} // namespace yard
