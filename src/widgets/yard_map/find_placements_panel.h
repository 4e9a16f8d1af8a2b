#pragma once

#include "controller/yard_map/placement_finder.h"
#include "widgets/yard_map/placement_parts.h"

#include <QPointer>
#include <QWidget>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class QGraphicsOpacityEffect;

namespace yard {

class ListPanel;
class OverlayDialog;
class TableModel;
class TableView;
class YardMapController;

// The third line of a narrow result's tile: "Placed " and the date, "Bkg "
// and the booking, the shipping line, each only when the placement has it,
// joined by "  ·  "; empty when it has none of them.
QString placementTileFacts(const Placement &placement);

// The Find Placements panel of the Yard Placement screen: two filter fields
// (container numbers, booking numbers) over the results of the yard map's
// placements, sorted by container number, 50 at a time (50 more as the
// operator reaches the end), a tap on one opening its information. It sends
// nothing, except the "Reload" of an empty yard.
//
// The card of results is a table of rows from 980 wide, and of tiles below
// that; the filters stand on one line from 780 wide.
class FindPlacementsPanel : public QWidget
{
    Q_OBJECT
public:
    // Built in two parts, the card of results is the rest.
    explicit FindPlacementsPanel(YardMapController &map, QWidget *parent = nullptr, PaneBuild build = PaneBuild::Whole);

    // Builds the card of results if it was left for later.
    void buildRest();
    bool isWhole() const { return m_states != nullptr; }

    PlacementFinder &finder() { return *m_finder; }
    QLineEdit *containerField() const { return m_container; }
    QLineEdit *bookingField() const { return m_booking; }
    QPushButton *clearFiltersButton() const { return m_clearFilters; }
    TableView *results() const { return m_table; }
    // "loading", "failed", "empty-yard", "no-booking-data", "empty" or "list".
    QString state() const;
    QString title() const;
    QString subtitle() const;
    QString hint() const;
    // The text of the state shown when it is not the list.
    QString message() const;
    bool isWide() const { return m_wide; }
    bool filtersOnOneLine() const { return m_oneLine; }
    // Whether a field's clear button shows.
    bool clearShown(QLineEdit *field) const;
    // Opens the information of shown result `row`.
    QPointer<OverlayDialog> openResult(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // The results follow the yard map while the panel is shown; hidden (the
    // other tab), it lets the changes wait and catches up when shown again.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QWidget *filtersCard();
    QWidget *resultsCard();
    void redraw();
    void relayout();
    void setWide(bool wide);
    void reachedEnd();

    QPointer<YardMapController> m_map;
    PlacementFinder *m_finder = nullptr;
    QLineEdit *m_container = nullptr;
    QLineEdit *m_booking = nullptr;
    QPushButton *m_clearFilters = nullptr;
    QGraphicsOpacityEffect *m_clearFade = nullptr;
    QPropertyAnimation *m_clearFadeAnimation = nullptr;
    QGridLayout *m_filterGrid = nullptr;
    QWidget *m_containerField = nullptr;
    QWidget *m_bookingField = nullptr;
    QWidget *m_resultsCard = nullptr;
    ListPanel *m_states = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_hint = nullptr;
    QLabel *m_emptyYardTitle = nullptr;
    QLabel *m_noBookingMessage = nullptr;
    QLabel *m_noMatchMessage = nullptr;
    QLabel *m_failedTitle = nullptr;
    QLabel *m_failedMessage = nullptr;
    TableModel *m_model = nullptr;
    TableView *m_table = nullptr;
    bool m_wide = true;
    bool m_oneLine = true;
    bool m_growing = false;
    int m_rowsShown = 0;
};

} // namespace yard
