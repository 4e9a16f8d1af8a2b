#pragma once

#include "net/http_types.h"

#include <QUrl>

#include <functional>

namespace yard::api_address {

// How a relative path becomes an address; the API installs it as it starts.
// Without it a path stays relative.
void setResolver(std::function<QUrl(const HttpRequest &)> resolver);
// The full address of a request: absolute paths as they are, others under
// the API base address.
QUrl of(const HttpRequest &request);
// Scheme, host, port and path; no user information, query or fragment.
// An address without a web origin keeps only its path.
QUrl sanitized(const QUrl &url);

} // namespace yard::api_address
