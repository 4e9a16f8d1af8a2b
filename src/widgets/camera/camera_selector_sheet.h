#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QVariantAnimation;

namespace yard {

class GlyphLabel;

// One camera in the selector: its icon, its display name over its system
// name, and a check mark when it is the camera in use.
class CameraSelectorRow : public QAbstractButton
{
    Q_OBJECT
public:
    CameraSelectorRow(int index, QWidget *parent = nullptr);

    int index() const { return m_index; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_index;
    bool m_selected = false;
    GlyphLabel *m_icon;
    QLabel *m_title;
    QLabel *m_subtitle;
    GlyphLabel *m_check;
};

// The sheet that slides up over the live preview to choose a camera; at most
// 60 % of the preview's height. Covers its parent; a tap beside the sheet
// closes it. Closing removes it (deleteLater) and emits closed().
class CameraSelectorSheet : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal shown READ shown WRITE setShown)
public:
    explicit CameraSelectorSheet(QWidget *parent);

    // Slides the sheet in.
    void open();
    // Slides it out; nothing when already closing.
    void closeSheet();
    bool isClosing() const { return m_closing; }

    // Highlights the camera in use.
    void updateSelection();
    QList<CameraSelectorRow *> rows() const { return m_rows; }

    qreal shown() const { return m_shown; }
    void setShown(qreal shown);

Q_SIGNALS:
    void closed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> choose(int index);
    void placePanel();

    QWidget *m_panel;
    QList<CameraSelectorRow *> m_rows;
    QVariantAnimation *m_slide;
    qreal m_shown = 0;
    bool m_closing = false;
    bool m_choosing = false;
    bool m_pressedOnScrim = false;
};

} // namespace yard
