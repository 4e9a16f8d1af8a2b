#pragma once

#include "model/dashboard/schedule_list_dashboard.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

class QLabel;
class QPagedPaintDevice;
class QPrinter;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace yard {

class DashboardController;

// The inbound equipment report: the day's schedule as a US Letter landscape
// PDF, one row per unit, "Page i of N" on every page.
namespace report {

// The ten cells of one unit's row, in column order.
QStringList rowCells(const ScheduleListDashboard::Datum &item);
// "inbound_equipment_report_2026-03-05.pdf".
QString fileName(const QDate &selectedDay);

struct DocumentLayout;

// The report laid out in pages: what the PDF, the printer and the preview
// draw. It does not change once made, so workers may paint its pages while
// the screen holds it.
class Document
{
public:
    // Lays `rows` out on `device` (one unit a point); `today` goes into the
    // title line.
    Document(QList<QStringList> rows, QDate today, QPaintDevice *device);

    int pageCount() const;
    const QList<QStringList> &rows() const { return m_rows; }
    QDate today() const { return m_today; }
    // Draws every page on `device`, one after the other.
    void write(QPagedPaintDevice &device) const;
    // Page `index` as the preview shows it, `scale` pixels a point.
    QImage renderPage(int index, qreal scale) const;
    // The size of renderPage's image at `scale`.
    static QSize pageSize(qreal scale);

private:
    QList<QStringList> m_rows;
    QDate m_today;
    std::shared_ptr<const DocumentLayout> m_layout;
};

struct Built
{
    QByteArray pdf;
    int pageCount = 0;
    // The document the PDF was written from, for the preview's pages.
    std::shared_ptr<const Document> document;
    // Its first page as the preview shows it (when asked for); the others
    // are drawn when the operator scrolls to them.
    QImage firstPage;
    // The cells of the rows the document holds.
    QList<QStringList> rows;
};

// Lays the report out and writes it; `today` goes into the title line. With
// a preview scale above 0 the first page is drawn for the preview too.
Built buildReportNow(const std::vector<ScheduleListDashboard::Datum> &items, QDate today, qreal previewScale);
// Prints the document of `rows` (as buildReportNow lays it out) on
// `printer`: the same pages, in text and lines.
void printDocument(QPrinter &printer, const QList<QStringList> &rows, QDate today);
// The same on a worker thread, from a day that nothing changes meanwhile.
QCoro::Task<Built> buildReport(std::shared_ptr<const ScheduleEquipmentDashboard> day, QDate today,
                               qreal previewScale);

// One page of the preview: the size of its image, drawn on a worker when it
// is first painted, and dropped again when the screen keeps too many.
class PreviewPage : public QWidget
{
    Q_OBJECT
public:
    PreviewPage(std::shared_ptr<const Document> document, int index, qreal scale, QWidget *parent = nullptr);

    int index() const { return m_index; }
    bool isDrawn() const { return !m_image.isNull(); }
    const QImage &image() const { return m_image; }
    // Shows `image` as the page (drawn ahead of time, or by the worker).
    void setImage(QImage image);
    // Lets the image go; the page is drawn again when it is painted next.
    void dropImage();

Q_SIGNALS:
    // The page's image has been painted.
    void drawn(yard::report::PreviewPage *page);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> draw();

    std::shared_ptr<const Document> m_document;
    int m_index;
    qreal m_scale;
    QImage m_image;
    bool m_drawing = false;
    bool m_announce = false; // drawn() is due at the next paint
};

} // namespace report

// The "Dashboard Report" screen: generates the report from the dashboard's
// schedule (fetching it first when it is empty), previews it, and hands it
// to the print dialog or saves it under its file name.
class DashboardReport : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardReport(QWidget *parent = nullptr);

    QCoro::Task<void> _generateReport();
    const QByteArray &bytes() const { return m_bytes; }
    // Prints the stored report's document on `printer` (what Print does
    // once the print dialog is accepted).
    void printTo(QPrinter &printer) const;
    QString errorText() const { return m_error; }
    bool isBusy() const { return m_busy; }
    // How many pages the preview holds so far.
    int previewPageCount() const;

Q_SIGNALS:
    void generated();
    // Every page of the report is in the preview.
    void pagesPlaced();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    void print();
    void share();
    void keepDrawn(report::PreviewPage *page);
    void addPages(int generation);

    DashboardController &m_controller;
    bool m_busy = false;
    bool m_started = false;
    QByteArray m_bytes;
    QString m_error;
    std::shared_ptr<const report::Document> m_document;
    QImage m_firstPage;
    int m_pagesPlaced = 0;
    int m_pagesGeneration = 0;
    // The pages holding their image, the most recently drawn last.
    QList<QPointer<report::PreviewPage>> m_drawnPages;
    QPushButton *m_refresh;
    QPushButton *m_print;
    QPushButton *m_share;
    QStackedWidget *m_body;
    QLabel *m_errorLabel;
    QLabel *m_band;
    QVBoxLayout *m_pagesLayout;
};

} // namespace yard
