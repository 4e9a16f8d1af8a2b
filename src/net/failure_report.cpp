#include "net/failure_report.h"

#include "net/notices.h"
#include "utils/redaction.h"

#include <QDebug>

namespace yard {

QString reportFailure(const std::exception_ptr &failure, const QString &what, const QString &notice)
{
    const QString text = ServiceError::textOf(failure);
    qWarning().noquote() << what << "failed:" << redaction::scrubText(text);
    if (!toldOf(failure))
        notices::error(notice.isEmpty() ? text : notice);
    return text;
}

QString logFailure(const std::exception_ptr &failure, const QString &what)
{
    const QString text = ServiceError::textOf(failure);
    qWarning().noquote() << what + QStringLiteral(":") << redaction::scrubText(text);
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
