#pragma once

#include <QColor>
#include <QPainter>
#include <QFont>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace yard {

// One row of the sidebar (an entry or the toggle): the icon, then the title,
// which grows and fades in with the panel's open fraction. Taps and long
// presses are reported; a drag on the panel cancels the press.
class CollapsibleItemWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kIconSize = 35;
    static constexpr int kPadding = 7;
    static constexpr int kHeight = kIconSize + 2 * kPadding; // 49

    CollapsibleItemWidget(QString icon, QString title, QFont titleFont, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    void setFraction(qreal fraction);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The icon's rotation in degrees (the toggle's chevron).
    void setIconRotation(qreal degrees);
    void setColors(QColor icon, QColor title, QColor selected);
    void setHasLongPress(bool has) { m_hasLongPress = has; }
    // Forgets the current press: no tap or long press comes of it.
    void cancelPress();
    // The part of the row the sliding highlight covers now, in the row's
    // coordinates: the icon and title take the selected colour there only,
    // so they never stand white on the white panel. Until it is given the
    // row follows its selected flag.
    void setHighlight(const QRect &area);
    std::optional<QRect> highlight() const { return m_highlight; }

    QSize sizeHint() const override { return {120, kHeight}; }

Q_SIGNALS:
    void tapped();
    void longPressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintContent(QPainter &p, const QColor &icon, const QColor &title);
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_icon;
    QString m_title;
    QFont m_titleFont;
    QColor m_iconColor;
    QColor m_titleColor;
    QColor m_selectedColor;
    qreal m_fraction = 0;
    qreal m_rotation = 0;
    bool m_selected = false;
    bool m_pressed = false;
    bool m_hasLongPress = false;
    std::optional<QRect> m_highlight;
    QTimer m_longPress;
};

} // namespace yard
