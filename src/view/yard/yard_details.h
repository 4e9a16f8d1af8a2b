#pragma once

#include "model/yard/yard_equipment.h"

#include <QPropertyNotifier>
#include <QWidget>

class QScrollArea;

namespace yard {

// The "Scaled Tare" badge of the selected record: the value and " kg" in
// indigo above 0, "--" in blue-grey at 0 or below (or none).
QWidget *scaledTareBadge();

// The record open in the yard details (YardController's selected yard
// equipment): its information, location and dates, the actions, photos,
// inspections and what is pending. It holds no data: it draws the selection
// as it first shows, and again whenever that is replaced.
class YardDetails : public QWidget
{
    Q_OBJECT
public:
    explicit YardDetails(QWidget *parent = nullptr);

    // "--" for no date, else "dd MMM, yyyy - hh:mm a" as held.
    static QString _formatDate(const std::optional<QDateTime> &date);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The tap that opens the screen builds what its first frame shows (the
    // title bar, the two boxes, the actions); the sections under them come
    // one a turn after. A redraw of a replaced record builds all of them at
    // once, so that the place the operator scrolled to stays.
    enum class Build { OverTurns, AtOnce };
    void redraw(Build build);

    QScrollArea *m_scroll = nullptr;
    QWidget *m_appBarHolder = nullptr;
    QPropertyNotifier m_watch;
    bool m_drawn = false;
};

} // namespace yard
