/*
 * Supplies the one crash-report link shared by callers, created on first use.
 */
#include "config/crash_report_api_interceptor.h"

namespace yard {

std::shared_ptr<CrashReportApiInterceptor> CrashReportApiInterceptor::shared()
{
    static auto instance = std::make_shared<CrashReportApiInterceptor>();
    return instance;
}

} // namespace yard
