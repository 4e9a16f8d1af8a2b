/*
 * Finds a short name for the exception being handled. The exception is rethrown so that catch
 * clauses can sort it: service failures and thrown texts get fixed names, and other standard
 * exceptions get their run-time class name without its namespaces.
 */
#include "net/crash_report/exception_kind.h"

#include "net/service_error.h"

#include <exception>
#include <string>
#include <typeinfo>

#if defined(__GNUG__)
#include <cxxabi.h>
#include <cstdlib>
#endif

namespace yard {

namespace {

QString shortName(const std::type_info &type)
{
    QString name = QString::fromLatin1(type.name());
#if defined(__GNUG__)
    int status = 0;
    char *demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    if (status == 0 && demangled)
        name = QString::fromLatin1(demangled);
    // The demangled text is allocated with malloc and belongs to the caller; free() accepts null.
    std::free(demangled);
#endif
    name.remove(QStringLiteral("class ")).remove(QStringLiteral("struct "));
    const qsizetype template_ = name.indexOf(QLatin1Char('<'));
    // Searching back from the '<' keeps scopes inside template arguments out of it: ns::Box<a::B>
    // becomes Box<a::B>, not B>. Without a '<' the search starts at the end.
    const qsizetype scope = name.lastIndexOf(QStringLiteral("::"), template_ < 0 ? -1 : template_);
    return scope >= 0 ? name.mid(scope + 2) : name;
}

} // namespace

QString currentExceptionKind()
{
    const std::exception_ptr current = std::current_exception();
    if (!current)
        return QStringLiteral("unknown");
    try {
        std::rethrow_exception(current);
    } catch (const ServiceError &e) {
        // The HTTP client's own failures keep the name the reports group them by.
        return e.clientFailure() ? QStringLiteral("RequestFailure") : QStringLiteral("ServiceError");
    } catch (const std::exception &e) {
        // typeid on the reference gives the thrown object's own class, not std::exception.
        return shortName(typeid(e));
    } catch (const QString &) {
        return QStringLiteral("String");
    } catch (const std::string &) {
        return QStringLiteral("String");
    } catch (const char *) {
        return QStringLiteral("String");
    } catch (...) {
    }
    return QStringLiteral("unknown");
}

} // namespace yard
