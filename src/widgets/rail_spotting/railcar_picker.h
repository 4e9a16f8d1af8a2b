#pragma once

#include <QPointer>
#include <QString>
#include "widgets/overlays/overlay_manager.h"

#include <QColor>
#include <QWidget>

#include <utility>

class QLineEdit;

namespace yard {

class ListPanel;
class LoadCardModel;
struct ScheduleDatum;

// The railcar picker of the switch-delivery editor: the not-outgated
// railcars of the yard that are not on the tracks, searched, pulled to
// refresh and paged; a tap on one places it in the slot the picker was
// opened for and closes the picker. The list lives in the rail-spotting
// controller and outlives the picker.
class RailcarPicker : public OverlayCard
{
    Q_OBJECT
public:
    RailcarPicker(QString trackCode, int sequence, QWidget *parent = nullptr);

    // Empties the search, reloads page 1 and opens the picker for the slot;
    // a tap outside closes it.
    static QPointer<OverlayDialog> open(const QString &trackCode, int sequence);

    ListPanel *panel() const { return m_panel; }
    QLineEdit *searchField() const { return m_search; }
    // Places shown row `row` and closes the picker.
    void pick(int row);

    // The tracing status badge's colours: fill and letters.
    static std::pair<QColor, QColor> badgeColors(const QString &tracingStatus);

private:
    QWidget *rowCard(const ScheduleDatum &row) const;
    void close();

    QString m_trackCode;
    int m_sequence = 0;
    QPointer<OverlayDialog> m_dialog;
    QLineEdit *m_search = nullptr;
    QWidget *m_clear = nullptr;
    LoadCardModel *m_model = nullptr;
    ListPanel *m_panel = nullptr;
};

} // namespace yard
