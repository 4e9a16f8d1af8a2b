#pragma once

#include "widgets/overlays/overlay_manager.h"

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QString>
#include <QTextLayout>

#include <memory>
#include <vector>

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
    // How often the text was wrapped, to be measured or painted: each width
    // is wrapped once for a text and font, however often the layout asks,
    // and a repaint at the width last wrapped wraps nothing.
    int layouts() const { return m_layouts; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The text wrapped at one width: a layout per paragraph and its height.
    struct Wrapped
    {
        int width = -1;
        std::vector<std::unique_ptr<QTextLayout>> paragraphs;
        qreal height = 0;
    };

    const Wrapped &wrapped(int width) const;
    qreal measuredHeight(int width) const;
    // The width of the widest paragraph, exact up to `reach`: beyond it, at
    // least `reach`.
    int widestParagraph(int reach) const;
    void forgetOtherText() const;

    qreal m_lineHeight;
    // The heights measured for the text and font they were measured with.
    mutable QHash<int, qreal> m_heights;
    // The text as last wrapped, kept for the paints at that width.
    mutable Wrapped m_wrapped;
    mutable QString m_measuredText;
    mutable QFont m_measuredFont;
    mutable Qt::Alignment m_measuredAlignment;
    mutable int m_widest = -1;
    mutable int m_layouts = 0;
};

// The card of the error popup: a red error symbol, the message and "Back".
class ErrorPopup : public OverlayCard
{
    Q_OBJECT
public:
    explicit ErrorPopup(const QString &message, QWidget *parent = nullptr);

    QString message() const;
    QPushButton *backButton() const { return m_back; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_badge = nullptr;
    SpacedLabel *m_message = nullptr;
    QPushButton *m_back = nullptr;
};

} // namespace yard
