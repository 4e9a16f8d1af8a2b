/*
 * Fetches pictures, lays them out and sends them to the printer. printAll() works through up to
 * two addresses in turn and carries on without a picture that fails, while printOne() stops when
 * its single picture cannot be fetched or read. Both wrap the built document, the job name and the
 * copies in a BulkheadPrintJob, which printJobOf() converts for the printer. Both also hold a
 * QPointer to the object, because it can be destroyed while a coroutine waits.
 */
#include "controller/print/tag_picture_print.h"

#include "controller/picture_loader.h"
#include "controller/print/bulkhead_print.h"
#include "controller/print/print_job.h"
#include "net/failure_report.h"
#include "net/notices.h"
#include "utils/clock.h"

#include <QDebug>
#include <QPointer>
#include <QUrl>

namespace yard {

TagPicturePrint::TagPicturePrint(QObject *parent)
    : QObject(parent)
{
}

PrintJob TagPicturePrint::printJobOf(const BulkheadPrintJob &job)
{
    PrintJob out;
    out.jobName = job.jobName;
    out.copies = job.copies;
    out.pageLayout = bulkhead_print::printLayout(job.document.type);
    // The lambda captures its own copy of the document, so painting does not depend on `job` still
    // existing when the printer calls render.
    out.render = [document = job.document](QPagedPaintDevice &device) { bulkhead_print::paint(device, document); };
    return out;
}

QCoro::Task<std::optional<QByteArray>> TagPicturePrint::fetchPicture(QString address, QString which)
{
    // Catches everything, so a failed fetch becomes nullopt and one bad address cannot end
    // printAll(), which still tries the other picture.
    try {
        auto fetching = pictures::fetchBytes(QUrl(address));
        QByteArray bytes = co_await std::move(fetching);
        qDebug().noquote() << which + QStringLiteral(" picture loaded successfully");
        co_return bytes;
    } catch (...) {
        logFailure(std::current_exception(), QStringLiteral("Error loading %1 image").arg(which.toLower()));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<BulkheadPrintJob>> TagPicturePrint::printAll(std::optional<QString> frontAddress,
                                                                      std::optional<QString> backAddress,
                                                                      PrintType printType, int copies)
{
    QPointer<TagPicturePrint> self(this);
    if (!frontAddress && !backAddress)
        co_return std::nullopt;
    try {
        std::optional<QByteArray> front;
        std::optional<QByteArray> back;
        if (frontAddress) {
            auto fetching = fetchPicture(*frontAddress, QStringLiteral("Front"));
            front = co_await std::move(fetching);
        }
        // The back fetch starts only after the front one has ended, and it runs whether or not the
        // front gave bytes.
        if (backAddress) {
            auto fetching = fetchPicture(*backAddress, QStringLiteral("Back"));
            back = co_await std::move(fetching);
        }
        qDebug().noquote() << "Print type selected: " + bulkhead_print::typeText(printType) + ", Copies: "
                                  + QString::number(copies);
        // The build is given 1, not `copies`. The requested count travels in the job instead: with
        // copies 3, printJobOf() sets out.copies to 3.
        auto building = bulkhead_print::buildDocument(front, back, printType, 1);
        const bulkhead_print::Document document = co_await std::move(building);
        qDebug().noquote() << (document.front && document.back ? "Both front and back pictures are available - creating pages based on format"
                               : document.front ? "Only front picture is available - creating page"
                               : document.back  ? "Only back picture is available - creating page"
                                                : "No pictures available - creating an empty PDF");
        // Tested after the build, the last wait before printing, so a document whose owner has
        // gone is dropped here.
        if (!self)
            co_return std::nullopt;
        const BulkheadPrintJob job{document, bulkhead_print::allPicturesJobName(printType, copies, Clock::msecsSinceEpoch()),
                                   copies};
        auto printing = printJob(printJobOf(job));
        co_await std::move(printing);
        co_return job;
    } catch (...) {
        // Also catches what building or printing throws, so the caller gets nullopt rather than an
        // exception.
        logFailure(std::current_exception(), QStringLiteral("Error printing"));
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<BulkheadPrintJob>> TagPicturePrint::printOne(QString address, bool isFront,
                                                                      PrintType printType, int copies)
{
    QPointer<TagPicturePrint> self(this);
    const QString failure = QStringLiteral("Failed to print the picture");
    QByteArray bytes;
    try {
        auto fetching = pictures::fetchBytes(QUrl(address));
        bytes = co_await std::move(fetching);
    } catch (const PictureError &error) {
        // The failure's text may echo what the server said: logged scrubbed.
        logFailure(std::current_exception(), QStringLiteral("Error loading image"));
        // A refused status only goes to the log; an address or a file that
        // can never print tells the operator.
        if (error.kind() == PictureError::Kind::Network || error.kind() == PictureError::Kind::TimedOut)
            co_return std::nullopt;
        // Reached for the kinds other than Network and TimedOut, which returned above without a
        // notice.
        notices::errorBar(failure);
        co_return std::nullopt;
    }
    // The picture goes in the front slot whichever side it shows. The check of document.front
    // below therefore holds for a back picture too, and `isFront` only affects the job name.
    auto building = bulkhead_print::buildDocument(bytes, std::nullopt, printType, 1);
    const bulkhead_print::Document document = co_await std::move(building);
    if (!self)
        co_return std::nullopt;
    if (!document.front) {
        qWarning().noquote() << "Error printing single picture: the picture could not be read";
        notices::errorBar(failure);
        co_return std::nullopt;
    }
    const BulkheadPrintJob job{document, bulkhead_print::singlePictureJobName(isFront, printType, copies, Clock::msecsSinceEpoch()),
                               copies};
    auto printing = printJob(printJobOf(job));
    co_await std::move(printing);
    co_return job;
}

} // namespace yard
