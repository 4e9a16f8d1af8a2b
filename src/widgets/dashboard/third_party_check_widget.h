#pragma once

#include "model/dashboard/third_party_check.h"

#include <QWidget>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace yard {

class DashboardController;

// The "Third Party Inspections" panel: one expandable card per request, its
// equipment rows inside; a pending row opens the inspection dialog.
class ThirdPartyInspectionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ThirdPartyInspectionWidget(QWidget *parent = nullptr);

Q_SIGNALS:
    void refreshFailed(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();
    QWidget *requestCard(const ThirdPartyInspectionData &request);

    DashboardController &m_controller;
    QLabel *m_count;
    QLabel *m_failure;
    QStackedWidget *m_body;
    QWidget *m_cards;
    QVBoxLayout *m_cardsLayout;
};

} // namespace yard
