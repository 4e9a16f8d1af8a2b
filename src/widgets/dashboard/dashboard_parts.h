#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;
class QPainter;
class QPushButton;

namespace yard::dashboard_parts {

// A white card with rounded corners and a soft border.
class Card : public QFrame
{
    Q_OBJECT
public:
    explicit Card(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A Material Icons glyph.
QLabel *glyph(const QString &ligature, const QColor &color, int pixelSize, QWidget *parent = nullptr);
// A flat button with a glyph and (unless empty) a word.
QPushButton *button(const QString &ligature, const QString &text, const QColor &color, QWidget *parent = nullptr);
// Paints a rounded chip holding `text` at `x`,`y` (top-left); gives its width.
int paintChip(QPainter &painter, int x, int y, const QString &text, const QColor &fill, const QColor &textColor,
              int pixelSize, int height);
// The failure line a panel shows over what its list still holds.
QLabel *failureLabel(QWidget *parent = nullptr);
// The coloured head of a dashboard panel: its icon, its title over a count
// line, and a refresh button on the right.
struct PanelHeader
{
    QWidget *widget = nullptr;
    QLabel *count = nullptr;
    QPushButton *refresh = nullptr;
};
PanelHeader panelHeader(const QString &ligature, const QString &title, const QString &countName,
                        const QString &refreshName, QWidget *parent = nullptr);

// A panel's page for a list with nothing in it: a green tick, `title` and,
// when given, `subtitle`, centred.
QWidget *allClearPage(const QString &objectName, const QString &title, const QString &subtitle = {},
                      QWidget *parent = nullptr);
// A panel's page for a failed load with nothing to show: only its failure,
// never "no data".
QWidget *failedListPage(QWidget *parent = nullptr);

} // namespace yard::dashboard_parts
