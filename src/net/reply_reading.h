#pragma once

#include "net/http_types.h"

#include <QtGlobal>

#include <boost/json/value.hpp>

#include <qcoro/qcorotask.h>

namespace yard::service_call {

// A reply at least this long is read as JSON, and into its record, on a
// worker thread: the UI thread goes on meanwhile (a long list's page takes
// tens of milliseconds to read).
inline constexpr qsizetype kReadAwayBytes = 64 * 1024;

// The reply's document (HttpReply::document(), shared by every copy of the
// reply), a body of kReadAwayBytes or more read on a worker thread, so that
// the UI thread does not stop for it.
QCoro::Task<const boost::json::value *> readReplyDocument(HttpReply reply);

} // namespace yard::service_call
