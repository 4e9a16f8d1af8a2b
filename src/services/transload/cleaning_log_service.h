#pragma once

#include "model/transload/data_summary_report.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace yard {

// One characteristic that changed between the load a machine last ran and
// the next one.
struct CleaningLogChange
{
    QString reasonType;
    QString fromChange;
    QString toChange;
    friend bool operator==(const CleaningLogChange &, const CleaningLogChange &) = default;
};

// A cleaning of a transload machine between two loads (or at the end of the
// day), as the reporting service records it.
struct CleaningLog
{
    QString fromEquipment;
    QString toEquipment;
    QStringList fromBookingNumbers;
    QStringList toBookingNumbers;
    QStringList employees;
    QList<CleaningLogChange> changes;
    QString machineName;
    QDateTime startTime;
    QDateTime endTime;
};

// What the save answered: whether the log was taken, and the message to show.
struct CleaningLogSaved
{
    bool saved = false;
    QString message;
};

// The reporting service's calls of the audit cleaning log.
class CleaningLogService
{
public:
    static constexpr auto kDataSummaryPath = "/ReportingService/GetAllDataSummaryReport";
    static constexpr auto kAddCleaningLogPath = "/ReportingService/AddCleaningLogReport";
    static constexpr auto kSaveFailedText = "Failed to save cleaning log";

    // The JSON body of a log: its nine keys in the order the service reads
    // them; the times in UTC.
    static boost::json::object cleaningLogBody(const CleaningLog &log);

    // POSTs {"inboundEquipmentNumber": text} for the first ten summaries.
    // HTTP 200 reads the reply; another status shows "Failed to load data
    // <path>" and fails with "Failed to load data, status code: N".
    static QCoro::Task<DataSummaryReport> getAllDataSummaryReport(QString inboundEquipmentNumber);

    // POSTs the log. HTTP 200 with `success` true: saved, with the reply's
    // first message or "Cleaning log saved". Any other reply, and any failure
    // of the call, shows "Failed to save cleaning log": not saved. Never
    // fails to the caller.
    static QCoro::Task<CleaningLogSaved> saveCleaningLog(CleaningLog log);
};

} // namespace yard
