#pragma once

#include <QPoint>
#include <QWidget>

class QLabel;

namespace yard {

class CircularProgress;

// The strip at the top of a list that follows a pull-to-refresh: "Pull to
// refresh", then "Release to refresh" once pulled past the threshold, and
// a spinner with "Refreshing..." while
// a refresh runs. It follows the drag its owner hands it (press, moves,
// release) and says on release whether the pull was far enough. Hidden
// while nothing is pulled or refreshing.
class PullIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit PullIndicator(QWidget *parent = nullptr);

    void press(QPoint globalPosition);
    bool isFollowing() const { return m_following; }
    void move(QPoint globalPosition);
    // Ends the drag; whether it reached the threshold.
    bool release();

    void setRefreshing(bool refreshing);
    bool isRefreshing() const { return m_refreshing; }

private:
    void setPull(int distance);

    CircularProgress *m_spinner = nullptr;
    QLabel *m_hint = nullptr;
    bool m_following = false;
    bool m_refreshing = false;
    QPoint m_start;
    int m_pull = 0;
};

} // namespace yard
