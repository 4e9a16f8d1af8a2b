#pragma once

#include <QBasicTimer>
#include <QColor>
#include <QString>
#include <QWidget>

namespace yard {

// A pill of one colour: a small mark (a dot, a turning spinner or an icon)
// and a short bold text, both in the colour, on a faint tint of it with a
// light outline. The chips of the Yard Placement title bar are pills.
class YardPill : public QWidget
{
    Q_OBJECT
public:
    enum class Mark { None, Dot, Spinner, Icon };

    explicit YardPill(const QColor &color, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setText(const QString &text);
    QString text() const { return m_text; }
    // `icon` is the icon font's ligature name, for Mark::Icon.
    void setMark(Mark mark, const QString &icon = QString());
    Mark mark() const { return m_mark; }
    // The fill and the outline as fractions of the colour's strength.
    void setTint(qreal fill, qreal outline);
    // The whole pill's opacity (0 to 1), for fading it in and out.
    void setOpacity(qreal opacity);

    // The pill's own size, whatever width it is given.
    QSize pillSize() const;
    QSize sizeHint() const override { return pillSize(); }
    QSize minimumSizeHint() const override { return {0, pillSize().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void runSpinner();

    QColor m_color;
    QString m_text;
    QString m_icon;
    Mark m_mark = Mark::None;
    qreal m_fill = 0.08;
    qreal m_outline = 0.15;
    qreal m_opacity = 1.0;
    int m_angle = 0;
    QBasicTimer m_spin;
};

} // namespace yard
