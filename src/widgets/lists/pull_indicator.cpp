/*
 * Turns a drag into a pull distance with a matching hint, and shows a spinner during a refresh.
 * press() stores the start, move() measures from it and release() compares the distance with the
 * threshold. While a refresh runs, setPull() changes nothing and the strip belongs to
 * setRefreshing().
 */
#include "widgets/lists/pull_indicator.h"

#include "widgets/chrome/circular_progress.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QHBoxLayout>
#include <QLabel>

namespace yard {


PullIndicator::PullIndicator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("refreshIndicator"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 6, 0, 6);
    row->setAlignment(Qt::AlignCenter);
    m_spinner = new CircularProgress(this, 24);
    row->addWidget(m_spinner);
    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("refreshHint"));
    m_hint->setFont(theme::font(theme::TextStyle::detail));
    theme::setTextColor(m_hint, theme::textSecondary);
    row->addWidget(m_hint);
    hide();
}

void PullIndicator::press(QPoint globalPosition)
{
    m_following = true;
    m_start = globalPosition;
}

void PullIndicator::move(QPoint globalPosition)
{
    // Measured from the press and not from the last move: going from y 100 to 160 gives 60, and
    // back to 130 gives 30.
    if (m_following)
        setPull(globalPosition.y() - m_start.y());
}

bool PullIndicator::release()
{
    if (!m_following)
        return false;
    m_following = false;
    // Must be read before setPull(0) clears the distance.
    const bool pulled = m_pull >= Timings::current().pullThreshold;
    setPull(0);
    return pulled;
}

void PullIndicator::setRefreshing(bool refreshing)
{
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    // Zeroed directly because setPull() is ignored during a refresh; a drag released meanwhile
    // finds 0 here.
    m_pull = 0;
    setVisible(refreshing);
    m_spinner->setVisible(refreshing);
    m_hint->setText(refreshing ? QStringLiteral("Refreshing...") : QString());
}

void PullIndicator::setPull(int distance)
{
    if (m_refreshing)
        return;
    // An upward drag counts as 0, which hides the strip.
    m_pull = qMax(0, distance);
    setVisible(m_pull > 0);
    m_spinner->setVisible(false);
    m_hint->setText(m_pull >= Timings::current().pullThreshold ? QStringLiteral("Release to refresh")
                                                             : QStringLiteral("Pull to refresh"));
}

} // namespace yard
