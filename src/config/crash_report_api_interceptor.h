#pragma once

#include "config/http_client.h"

#include <memory>

namespace yard {

// The first link of every client: records each call for crash reports.
// For now it only passes calls on; the recording of the recent calls and the
// failure events come with crash reporting.
class CrashReportApiInterceptor : public Interceptor
{
public:
    static std::shared_ptr<CrashReportApiInterceptor> shared();
};

} // namespace yard
