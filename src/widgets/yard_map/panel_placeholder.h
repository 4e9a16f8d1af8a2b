#pragma once

#include <QWidget>

class QLabel;

namespace yard {

// A panel of the Yard Placement screen that is not built yet: a card with
// the panel's icon and title, a line saying so, and a line of what the
// yard map holds now (set by the owner).
class PanelPlaceholder : public QWidget
{
    Q_OBJECT
public:
    PanelPlaceholder(const QString &icon, const QString &title, const QString &notice, QWidget *parent = nullptr);

    QString title() const;
    void setSummary(const QString &text);
    QString summary() const;

private:
    QWidget *m_card = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_summary = nullptr;
};

} // namespace yard
