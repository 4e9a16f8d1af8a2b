#pragma once

#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <array>

class QGridLayout;
class QLabel;
class QTimer;

namespace yard {

class AnimatedPane;
class FindPlacementsPanel;
class LoadingChip;
class LocationChip;
class NewPlacementPanel;
class TabSwitch;
class ThreeDButton;
class YardMapController;

// The Yard Placement section: the title bar with the 3D map button, the
// chip of the yard map's loads and live channel and the current yard; under
// it the switch between the New Placement and the Find Placements panels,
// both kept built so that each keeps its state while the other is shown.
// The tap that opens the screen builds the bar and the switch; the New
// Placement pane comes in the turn after it, the hidden Find Placements
// one once the screen has been shown a while, or when its tab is chosen
// (each null until then).
//
// The yard map (bays, placements, loads, live channel) belongs to the
// shared YardMapController, which outlives the screen: leaving the section
// keeps the channel open. A turn after it is first shown, the screen asks
// the controller to open the channel when it is not live and holds no bays.
// Under the switch a line tells which of the map's loads failed, also one
// of a time the operator was in another section (which told nothing then),
// until a load of that list ends well.
class YardPlacementView : public QWidget
{
    Q_OBJECT
public:
    explicit YardPlacementView(QWidget *parent = nullptr);

    int tab() const { return m_tab; }
    void setTab(int tab);
    // Whether both panes are built, the New Placement slot section included.
    bool isBuilt() const;

    LoadingChip *loadingChip() const { return m_loadingChip; }
    LocationChip *locationChip() const { return m_locationChip; }
    ThreeDButton *threeDButton() const { return m_threeD; }
    TabSwitch *tabSwitch() const { return m_tabs; }
    AnimatedPane *pane(int tab) const { return m_panes[std::size_t(tab)]; }
    QWidget *panel(int tab) const { return m_panels[std::size_t(tab)]; }
    NewPlacementPanel *newPlacementPanel() const { return m_newPlacement; }
    FindPlacementsPanel *findPanel() const { return m_find; }
    // What the yard map holds, in one line, as the panels last drew it.
    QString mapSummary() const { return m_summary; }
    // How often the panels' view of the yard map was drawn again.
    int redraws() const { return m_redraws; }
    // The line under the tabs telling which of the map's loads failed (its
    // bays, its placements); empty while it is hidden.
    QString failureText() const;
    // The line telling that the map shows only the first placements of the
    // yard; empty while it is hidden.
    QString cutText() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // One step of building the panes: the New Placement pane (0), its
    // style (1), the Find Placements pane (2), its style (3).
    void buildStep(int step);
    void buildPane(int tab);
    void afterFirstFrame();
    // The chip shows the flags as a turn of the event loop leaves them: a
    // reload raises one flag, then the other, and must read as both.
    void scheduleChip();
    void redrawChip();
    void redrawLocation(const QString &location);
    // Asks for one redraw of what the panels show of the yard map; the
    // changes of one burst of live events end in one redraw.
    void scheduleRedraw();
    void redrawMap();
    void redrawFailure();
    void redrawCut();

    QPointer<YardMapController> m_controller;
    int m_tab = 0;
    bool m_firstShown = false;
    int m_redraws = 0;
    QTimer *m_redraw = nullptr;
    QTimer *m_chip = nullptr;
    QPropertyNotifier m_liveWatch;
    QPropertyNotifier m_unavailableWatch;
    QPropertyNotifier m_yardWatch;
    QPropertyNotifier m_cutWatch;

    ThreeDButton *m_threeD = nullptr;
    LoadingChip *m_loadingChip = nullptr;
    LocationChip *m_locationChip = nullptr;
    TabSwitch *m_tabs = nullptr;
    QWidget *m_stackArea = nullptr;
    QGridLayout *m_stack = nullptr;
    std::array<AnimatedPane *, 2> m_panes{};
    std::array<QWidget *, 2> m_panels{};
    NewPlacementPanel *m_newPlacement = nullptr;
    FindPlacementsPanel *m_find = nullptr;
    QString m_summary;
    QLabel *m_failureLine = nullptr;
    QLabel *m_cutLine = nullptr;
    // The failure told of the bays and of the placements.
    std::array<QString, 2> m_failures;
};

} // namespace yard
