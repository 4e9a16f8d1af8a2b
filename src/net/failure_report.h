#pragma once

#include "net/service_error.h"

#include <QString>

#include <exception>

namespace yard {

// The one way to answer a caught failure: tells the operator of it in the
// error popup unless they have been told already (toldOf()), with `notice`,
// or with the failure's own text when `notice` is empty; a call that changed
// data and whose outcome is unknown (ServiceError::outcomeUnknown()) adds
// that it may have been saved. Gives the failure's text scrubbed of tokens
// (redaction::scrubText), for a failure line; every text it shows or logs is
// scrubbed so. The log names `what`
// and the failure's text either way. Gives the failure's text, for a failure
// line.
QString reportFailure(const std::exception_ptr &failure, const QString &what, const QString &notice = QString());

// The way to answer a caught failure that tells the operator nothing here:
// one they have been told of already (by the call, the load or the screen
// that shows its failure), or one that stays out of their way. Only logs it,
// as "<what>: <the failure's text>". Gives the failure's text.
QString logFailure(const std::exception_ptr &failure, const QString &what);

// The way to answer a caught failure of work that no screen shows now (a
// load of a section the operator is not in): tells nothing modal, and holds
// back the notice of its call (its error popup or API error dialog) when
// that has not shown yet; only logs it, as logFailure() does. The screen
// that shows the work shows the failure (its failure line) when it opens.
// Gives the failure's text.
QString holdFailure(const std::exception_ptr &failure, const QString &what);

// A failure's text as a log line carries it: scrubbed of tokens and other
// secrets (redaction::scrubText), since a server may echo a request's
// Authorization header in its errors. Every line that logs a server's or a
// failure's words goes through the one scrubber, this way or directly.
QString scrubbedFailureText(const std::exception_ptr &failure);

} // namespace yard
