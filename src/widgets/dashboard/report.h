#pragma once

#include "model/schedule_list_dashboard.h"

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class QLabel;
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

struct Built
{
    QByteArray pdf;
    int pageCount = 0;
    // The pages painted for the preview, in order.
    QList<QImage> pages;
    // The cells of the rows the document holds.
    QList<QStringList> rows;
};

// Lays the report out and writes it; `today` goes into the title line.
Built buildReportNow(std::vector<ScheduleListDashboard::Datum> items, QDate today, qreal previewScale);
// Prints the document of `rows` (as buildReportNow lays it out) on
// `printer`: the same pages, in text and lines.
void printDocument(QPrinter &printer, const QList<QStringList> &rows, QDate today);
// The same on a worker thread.
QCoro::Task<Built> buildReport(std::vector<ScheduleListDashboard::Datum> items, QDate today, qreal previewScale);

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

Q_SIGNALS:
    void generated();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redraw();
    void print();
    void share();

    DashboardController &m_controller;
    bool m_busy = false;
    bool m_started = false;
    QByteArray m_bytes;
    QString m_error;
    QList<QImage> m_pages;
    QList<QStringList> m_rows;
    QDate m_today;
    QPushButton *m_refresh;
    QPushButton *m_print;
    QPushButton *m_share;
    QStackedWidget *m_body;
    QLabel *m_errorLabel;
    QLabel *m_band;
    QVBoxLayout *m_pagesLayout;
};

} // namespace yard
