#pragma once

#include "widgets/overlays/overlay_manager.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QString>

class QPushButton;

namespace yard {

// Plain text with a line height of its own (a multiple of the font's pixel
// size), wrapped at word boundaries and aligned like a label.
class SpacedLabel : public QLabel
{
public:
    explicit SpacedLabel(const QString &text, qreal lineHeight, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // How often the text was laid out to be measured: each width is measured
    // once for a text and font, however often the layout asks.
    int measurements() const { return m_measurements; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal layoutText(int width, QPainter *painter) const;
    qreal measuredHeight(int width) const;
    int widestParagraph() const;
    void forgetOtherText() const;

    qreal m_lineHeight;
    // The heights measured for the text and font they were measured with.
    mutable QHash<int, qreal> m_heights;
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable int m_widest = -1;
    mutable int m_measurements = 0;
};

// The card of the error popup: a red error symbol, the message and "Back".
class ErrorPopup : public OverlayCard
{
    Q_OBJECT
public:
    explicit ErrorPopup(const QString &message, QWidget *parent = nullptr);

    QString message() const;
    QPushButton *backButton() const { return m_back; }

private:
    SpacedLabel *m_message = nullptr;
    QPushButton *m_back = nullptr;
};

} // namespace yard
