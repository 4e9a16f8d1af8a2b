#include "controller/paged_list_core.h"

#include "config/http_types.h"
#include "config/notices.h"
#include "config/service_error.h"
#include "utils/launch.h"

#include <QDebug>
#include <QPointer>

#include <utility>

namespace yard {

namespace {

QString failureText(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const RequestFailure &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// Whether the operator has already been told of the failure: the service
// shows its popup, the client its API error dialog or the sign-in prompt.
bool alreadyShown(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ServiceError &) {
        return true;
    } catch (const RequestFailure &) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

PagedListCore::PagedListCore(PagedListOptions options)
    : m_options(std::move(options))
{
    m_searchTimer.setSingleShot(true);
    connect(&m_searchTimer, &QTimer::timeout, this, [this] {
        if (m_pendingSearch.size() >= kMinSearchLength)
            launch(searchTimerFired(m_searchChange), QStringLiteral("search ") + m_options.name);
    });
}

void PagedListCore::searchChanged(QString text)
{
    const quint64 change = ++m_searchChange;
    launch(searchChangedTask(std::move(text), change), QStringLiteral("search ") + m_options.name);
}

QCoro::Task<void> PagedListCore::searchChangedTask(QString text, quint64 change)
{
    QPointer<PagedListCore> self(this);
    setSearched(false);
    if (search.value().isEmpty()) {
        auto load = loadFirst();
        co_await std::move(load);
        // A later change owns the timer now.
        if (!self || m_searchChange != change)
            co_return;
    }
    m_searchTimer.stop();
    m_pendingSearch = std::move(text);
    m_searchTimer.start(m_options.searchDelayMs());
}

QCoro::Task<void> PagedListCore::searchTimerFired(quint64 change)
{
    QPointer<PagedListCore> self(this);
    auto load = loadFirst();
    co_await std::move(load);
    if (!self || m_searchChange != change)
        co_return;
    setSearched(true);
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
    ++m_searchChange;
    m_pendingSearch.clear();
    m_searchTimer.stop();
    m_page = 1;
    m_atEnd = false;
    setSearched(false);
    search = QString();
    clearRows();
}

void PagedListCore::firstPageFailed(std::exception_ptr failure)
{
    setFailure(failureText(failure));
    if (!alreadyShown(failure))
        notices::error(QStringLiteral("Failed to load data ") + m_options.path);
    std::rethrow_exception(failure);
}

void PagedListCore::nextPageFailed(std::exception_ptr failure)
{
    if (m_options.passMoreFailureOn)
        std::rethrow_exception(failure);
    qWarning().noquote() << m_options.moreFailureLog + failureText(failure);
}

} // namespace yard
