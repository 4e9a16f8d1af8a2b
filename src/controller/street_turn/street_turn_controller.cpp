/*
 * Loads the unconfirmed street-turn requests page by page through the requests list and sends the
 * approval of one of them. The page requests take their filters from _filterArgs, which reads the
 * three filter texts. submitConfirm checks in order that no save is running, that there is an
 * equipment id and that the weights hold, keeps isSubmitting busy while the approval is out, and
 * after a success starts a fresh load of page 1. The refusal checks give an optional text, where
 * nullopt means go ahead.
 */
#include "controller/street_turn/street_turn_controller.h"

#include "net/failure_report.h"
#include "net/notices.h"
#include "net/service_error.h"
#include "utils/launch.h"
#include "utils/timings.h"

#include <QDebug>
#include <QRegularExpression>

namespace yard {


namespace {

PagedListOptions listOptions()
{
    PagedListOptions options;
    options.name = QStringLiteral("street turn requests");
    options.path = QString::fromLatin1(StreetTurnService::kListPath);
    options.perPage = StreetTurnController::kPageSize;
    // A function rather than a number, so the delay comes from the timings current when it is
    // called, not from those at construction.
    options.searchDelayMs = [] { return Timings::current().streetTurnFilterDelayMs; };
    // Every edit reloads after the delay, however short the text.
    options.searchMinLength = 0;
    options.emptiedSearchWaits = true;
    options.firstFailureLog = QStringLiteral("Error loading street turn requests: ");
    options.moreFailureLog = QStringLiteral("Error loading more street turn requests: ");
    return options;
}

} // namespace

// The fetcher calls _filterArgs anew for each page, so a page is asked for with the filter texts
// as they stand at that moment.
StreetTurnController::StreetTurnController()
    : requests(listOptions(), [this](int page) { return StreetTurnService::getAllStreetTurnRequest(page, _filterArgs()); })
{
    // The count stands while page 1 loads, and after it failed.
    requests.keepOnFirstLoad(
        [](const StreetTurnPage &shown, StreetTurnPage &emptied) { emptied.totalCount = shown.totalCount; });
    // Every page counts the matching requests anew; the latest count stands.
    requests.takeFromNextPage(
        [](StreetTurnPage &shown, const StreetTurnPage &page) { shown.totalCount = page.totalCount; });
}

StreetTurnFilter StreetTurnController::_filterArgs() const
{
    StreetTurnFilter filter;
    filter.equipmentNumber = equipmentNumberController.value().trimmed();
    filter.shippingLine = shippingLineController.value().trimmed();
    const QString size = sizeController.value().trimmed();
    if (!size.isEmpty())
        filter.equipmentSizeList = QStringList{size};
    return filter;
}

QCoro::Task<void> StreetTurnController::getStreetTurnRequests()
{
    auto load = requests.loadFirst();
    co_await std::move(load);
}

QCoro::Task<void> StreetTurnController::getMoreStreetTurnRequests()
{
    auto load = requests.loadMore();
    co_await std::move(load);
}

QCoro::Task<void> StreetTurnController::searchStreetTurnRequests()
{
    // The reload of an edit still waiting would only repeat this one.
    requests.searchTimer().stop();
    auto load = requests.loadFirst();
    co_await std::move(load);
}

void StreetTurnController::onFilterChanged(QString text)
{
    requests.searchChanged(std::move(text));
}

std::optional<QString> StreetTurnController::refusalOf(const StreetTurnRequest &request)
{
    // The first match wins: a request that is both past its deadline and not empty shows only the
    // deadline text.
    if (request.isDeadlinePassed())
        return QStringLiteral("Street Turn Deadline has passed. Please contact admin");
    if (request.isNotEmpty())
        return QStringLiteral("Container is not Empty. Do not Street Turn");
    return std::nullopt;
}

bool StreetTurnController::onConfirmPressed(const StreetTurnRequest &request)
{
    if (const std::optional<QString> refusal = refusalOf(request)) {
        notices::error(*refusal);
        return false;
    }
    return true;
}

std::optional<double> StreetTurnController::readWeight(const QString &text)
{
    // Lets through "12", "12.", "12.5" and ".5"; a sign, an exponent or a thousands comma ("-4",
    // "1e3", "1,200") gives none.
    static const QRegularExpression decimal(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // A run of several hundred digits passes the pattern but is too large for a double, so it is
    // refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<QString> StreetTurnController::weightRefusal(const QString &maxGrossWeight, const QString &tareWeight)
{
    const std::optional<double> gross = readWeight(maxGrossWeight);
    // Since readWeight takes no sign, the comparison with 0 is there for zeros such as "0.0".
    if (!gross || *gross <= 0)
        return QStringLiteral("Please enter a valid Max Gross Weight");
    const std::optional<double> tare = readWeight(tareWeight);
    if (!tare || *tare <= 0)
        return QStringLiteral("Please enter a valid Tare Weight");
    // Equal weights are refused too: 30000 gross with 30000 tare fails, while 30000 with 29999.5
    // passes.
    if (*tare >= *gross)
        return QStringLiteral("Tare Weight must be less than Max Gross Weight");
    return std::nullopt;
}

std::optional<QString> StreetTurnController::messagesOf(const SaveAnswer &answer)
{
    const std::optional<QStringList> messages = answer.messages();
    if (!messages || messages->isEmpty())
        return std::nullopt;
    const QString joined = messages->join(QStringLiteral(", "));
    // A list holding one blank text counts as no message, so submitConfirm falls back to its own
    // wording.
    if (joined.trimmed().isEmpty())
        return std::nullopt;
    return joined;
}

QCoro::Task<SaveAnswer> StreetTurnController::confirmStreetTurn(QString equipmentId, QString line,
                                                                QDateTime streetTurnDate, double maxGrossWeight,
                                                                double tareWeight)
{
    auto call = StreetTurnService::approveStreetTurnRequest(std::move(equipmentId), std::move(line), streetTurnDate,
                                                            maxGrossWeight, tareWeight);
    co_return co_await std::move(call);
}

// The parameters are taken by value because the coroutine frame must keep them across the wait,
// when the caller's own objects may be gone.
QCoro::Task<bool> StreetTurnController::submitConfirm(StreetTurnRequest request, QDateTime streetTurnDate,
                                                      QString maxGrossWeight, QString tareWeight)
{
    if (isSubmitting.isBusy())
        co_return false;
    const QString equipmentId = request.equipmentId.value_or(QString());
    if (equipmentId.isEmpty()) {
        notices::error(QStringLiteral("Missing equipment id. Please contact IT."));
        co_return false;
    }
    if (const std::optional<QString> refusal = weightRefusal(maxGrossWeight, tareWeight)) {
        notices::error(*refusal);
        co_return false;
    }
    // weightRefusal gave none, so both texts are known to read as numbers and the optionals can be
    // dereferenced without another test.
    const double gross = *readWeight(maxGrossWeight);
    const double tare = *readWeight(tareWeight);

    // Taken before the wait: the pointer turns null if the controller is destroyed while the
    // approval is out, and the check after a normal answer then returns before the success steps
    // use the controller.
    QPointer<StreetTurnController> self(this);
    // Cleared in every outcome, while the controller lives (it outlives
    // every dialog).
    auto save = isSubmitting.begin();

    SaveAnswer answer;
    try {
        auto call = confirmStreetTurn(equipmentId, request.shippingLine.value_or(QString()), streetTurnDate, gross,
                                      tare);
        answer = co_await std::move(call);
    } catch (...) {
        save.refused(ServiceError::textOf(std::current_exception()));
        reportFailure(std::current_exception(), QStringLiteral("Error approving street turn"),
                      QStringLiteral("Failed to confirm street turn"));
        co_return false;
    }
    if (!self)
        co_return false;
    // A refusal was told by the call; the dialog stays with its inputs.
    if (!answer)
        co_return false;

    notices::success(messagesOf(answer).value_or(QStringLiteral("Street turn confirmed")));
    save.saved();
    save.end(); // the reload below does not hold the dialog's buttons
    // The confirmed request leaves the list of unconfirmed ones; the dialog
    // goes at once.
    launch(getStreetTurnRequests(), QStringLiteral("street turn requests after a confirmation"));
    co_return true;
}

void StreetTurnController::onClose()
{
    // Stops a reload still waiting out its delay, so that the timer does not start one after the
    // close.
    requests.searchTimer().stop();
}

void StreetTurnController::resetForSignOut()
{
    requests.reset();
    // The equipment number is not cleared by hand because its property is requests.search itself,
    // which belongs to the list reset above.
    shippingLineController = QString();
    sizeController = QString();
    isSubmitting.drop();
}

} // namespace yard
