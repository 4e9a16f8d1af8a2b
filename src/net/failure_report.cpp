#include "net/failure_report.h"

#include "net/api_error.h"
#include "net/notices.h"
#include "utils/redaction.h"

#include <QDebug>

namespace yard {

namespace {

// What the operator is told of a call that changed data and whose outcome
// is unknown (its request reached the server, and no answer said what came
// of it); none for any other failure.
std::optional<QString> outcomeUnknownLine(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ServiceError &error) {
        if (!error.outcomeUnknown())
            return std::nullopt;
        const QString action =
            ApiError::fromRequestError(error).operation().value_or(QStringLiteral("change")).toLower();
        return ServiceError::outcomeUnknownText(action);
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

QString reportFailure(const std::exception_ptr &failure, const QString &what, const QString &notice)
{
    const QString text = redaction::scrubText(ServiceError::textOf(failure));
    qWarning().noquote() << what << "failed:" << text;
    if (!toldOf(failure)) {
        QString told = notice.isEmpty() ? text : notice;
        // Never left to read as "nothing happened": the change may be there.
        if (const auto unknown = outcomeUnknownLine(failure))
            told = told.isEmpty() ? *unknown : told + QLatin1Char('\n') + *unknown;
        notices::error(told);
    }
    return text;
}

QString logFailure(const std::exception_ptr &failure, const QString &what)
{
    const QString text = redaction::scrubText(ServiceError::textOf(failure));
    qWarning().noquote() << what + QStringLiteral(":") << text;
    return text;
}

QString holdFailure(const std::exception_ptr &failure, const QString &what)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ServiceError &error) {
        notices::holdNotice(error.notice());
    } catch (...) {
    }
    return logFailure(failure, what + QStringLiteral(" (not shown)"));
}

QString scrubbedFailureText(const std::exception_ptr &failure)
{
    return redaction::scrubText(ServiceError::textOf(failure));
}

} // namespace yard
