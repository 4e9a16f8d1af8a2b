/*
 * Keeps the state of a paged list that does not depend on its row type: search, end, reset and
 * failures. A search change goes through the debounce, which calls the derived class's loadFirst()
 * and drives the searched flag by its signals. The loads hand their failures back here, where the
 * options decide between showing, logging and rethrowing.
 */
#include "controller/paged_list_core.h"

#include "controller/section_failure.h"
#include "net/http_types.h"
#include "net/failure_report.h"
#include "net/service_error.h"
#include "utils/launch.h"

#include <QDebug>

#include <utility>

namespace yard {

PagedListCore::PagedListCore(PagedListOptions options)
    : m_options(std::move(options))
    , m_search(m_options.searchDelayMs, m_options.name, m_options.searchMinLength)
{
    m_search.setEmptiedFieldReloads(bool(m_options.otherSearchesEmpty) || m_options.emptiedSearchWaits);
    connect(&m_search, &SearchDebounce::started, this, [this] { setSearched(false); });
    connect(&m_search, &SearchDebounce::searched, this, [this] { setSearched(true); });
    // loadFirst() is pure virtual here, so this callback may run only once the derived list is
    // built.
    if (m_options.followsYard)
        followYard([this] { return loadFirst(); }, QStringLiteral("reload ") + m_options.name);
}

void PagedListCore::searchChanged(QString text)
{
    // `search` already holds the new text. With it empty but another field still filled, this is
    // false and the change is not treated as a cleared search.
    const bool allEmpty = !m_options.emptiedSearchWaits && search.value().isEmpty()
                          && (!m_options.otherSearchesEmpty || m_options.otherSearchesEmpty());
    auto change = m_search.changed(std::move(text), allEmpty, [this] { return loadFirst(); });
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
    // Running loads are dropped first, so that none can refill the rows cleared below.
    drop();
    m_search.stop();
    m_page = 1;
    m_atEnd = false;
    setSearched(false);
    search = QString();
    rowsCut = 0;
    clearRows();
}

void PagedListCore::keptMostRows()
{
    // Must come after loadFirst() has set the end from the row count, which would leave a full
    // page open for more.
    m_atEnd = true;
    qWarning().noquote() << "The list of" << m_options.name << "keeps its first" << kMaxRows
                         << "rows and asks for no more";
    rowsCut = kMaxRows;
}

void PagedListCore::firstPageFailed(std::exception_ptr failure)
{
    // Returning here lets loadFirst() end normally, even for a list without a failure log.
    if (!m_options.section.isEmpty() && !isSectionShown(m_options.section)) {
        setFailure(holdFailure(failure, m_options.path));
        return;
    }
    QString notice = m_options.firstFailureNotice.isEmpty() ? QStringLiteral("Failed to load data ") + m_options.path
                                                             : m_options.firstFailureNotice;
    if (m_options.firstFailureNoticeNamesReason)
        notice += ServiceError::textOf(failure);
    // The failure is stored before the log or the rethrow, so the list keeps it either way.
    setFailure(reportFailure(failure, m_options.path, notice));
    if (!m_options.firstFailureLog.isEmpty()) {
        qWarning().noquote() << m_options.firstFailureLog + scrubbedFailureText(failure);
        return;
    }
    std::rethrow_exception(failure);
}

void PagedListCore::nextPageFailed(std::exception_ptr failure)
{
    if (m_options.passMoreFailureOn)
        std::rethrow_exception(failure);
    qWarning().noquote() << m_options.moreFailureLog + scrubbedFailureText(failure);
}

} // namespace yard
