#pragma once

#include <QTabBar>

namespace yard {

// Tabs side by side at equal widths; the chosen one white on a rounded
// indicator, the others black.
class CustomTabBar : public QTabBar
{
    Q_OBJECT
public:
    explicit CustomTabBar(const QStringList &tabs, QWidget *parent = nullptr);

protected:
    QSize tabSizeHint(int index) const override;
    void paintEvent(QPaintEvent *event) override;
};

} // namespace yard
