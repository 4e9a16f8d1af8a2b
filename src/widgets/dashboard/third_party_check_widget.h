#pragma once

#include "model/dashboard/third_party_check.h"

#include <QSet>
#include <QWidget>

class QLabel;

namespace yard {

class DashboardController;
class ListPanel;
class LoadCardModel;
class WidgetCardDelegate;

// The "Third Party Inspections" panel: one expandable card per request, its
// equipment rows inside; a pending row opens the inspection dialog. The
// requests are rows of a LoadCardModel in a one-column ListPanel, their
// cards built as widgets and painted by a WidgetCardDelegate; the loading,
// "All Caught Up!" and failed pages are the panel's state views.
class ThirdPartyInspectionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ThirdPartyInspectionWidget(QWidget *parent = nullptr);

    ListPanel *panel() const { return m_panel; }
    WidgetCardDelegate *cards() const { return m_cards; }
    // Whether the card of request `row` shows its equipment.
    bool isExpanded(int row) const { return m_expanded.contains(row); }

Q_SIGNALS:
    void refreshFailed(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();
    void tapped(int row, const QString &part);
    QWidget *requestCard(int row) const;

    DashboardController &m_controller;
    QLabel *m_count;
    QLabel *m_failure;
    LoadCardModel *m_model;
    ListPanel *m_panel;
    WidgetCardDelegate *m_cards;
    // The requests whose equipment shows; every card closes when the
    // requests are loaded again.
    QSet<int> m_expanded;
};

} // namespace yard
