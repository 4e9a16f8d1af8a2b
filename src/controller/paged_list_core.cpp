#include "controller/paged_list_core.h"

#include "config/http_types.h"
#include "config/notices.h"
#include "config/service_error.h"
#include "utils/launch.h"

#include <QDebug>

#include <utility>

namespace yard {

namespace {

// Whether the operator has already been told of the failure: the service
// shows its popup, the client its API error dialog or the sign-in prompt.
bool alreadyShown(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ServiceError &e) {
        return e.told();
    } catch (...) {
        return false;
    }
}

} // namespace

PagedListCore::PagedListCore(PagedListOptions options)
    : m_options(std::move(options))
    , m_search(m_options.searchDelayMs, m_options.name)
{
    connect(&m_search, &SearchDebounce::started, this, [this] { setSearched(false); });
    connect(&m_search, &SearchDebounce::searched, this, [this] { setSearched(true); });
    if (m_options.followsYard)
        followYard([this] { return loadFirst(); }, QStringLiteral("reload ") + m_options.name);
}

void PagedListCore::searchChanged(QString text)
{
    auto change = m_search.changed(std::move(text), search.value().isEmpty(), [this] { return loadFirst(); });
    launch(std::move(change), QStringLiteral("search ") + m_options.name);
}

void PagedListCore::setSearched(bool searched)
{
    if (m_searched == searched)
        return;
    m_searched = searched;
    Q_EMIT searchedChanged(searched);
}

void PagedListCore::reset()
{
    drop();
    m_search.stop();
    m_page = 1;
    m_atEnd = false;
    setSearched(false);
    search = QString();
    clearRows();
}

void PagedListCore::firstPageFailed(std::exception_ptr failure)
{
    setFailure(ServiceError::textOf(failure));
    if (!m_options.firstFailureLog.isEmpty()) {
        qWarning().noquote() << m_options.firstFailureLog + ServiceError::textOf(failure);
        return;
    }
    if (!alreadyShown(failure))
        notices::error(QStringLiteral("Failed to load data ") + m_options.path);
    std::rethrow_exception(failure);
}

void PagedListCore::nextPageFailed(std::exception_ptr failure)
{
    if (m_options.passMoreFailureOn)
        std::rethrow_exception(failure);
    qWarning().noquote() << m_options.moreFailureLog + ServiceError::textOf(failure);
}

} // namespace yard
