#pragma once

#include "widgets/overlays/overlay_manager.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QVariantAnimation;

namespace yard {

// A green ring that draws itself, then a tick, over a pale disc.
class AnimatedCheck : public QWidget
{
    Q_OBJECT
public:
    AnimatedCheck(const QColor &color, int size, QWidget *parent = nullptr);

    qreal progress() const { return m_progress; }
    void setProgress(qreal t);
    // The parts drawn at the current progress, each between 0 and 1.
    qreal ringProgress() const;
    qreal tickProgress() const;

    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QColor m_color;
    int m_size;
    qreal m_progress = 0;
    bool m_started = false;
    QVariantAnimation *m_animation = nullptr;
};

// The thin bar under "Done" that empties as the dialog's time runs out.
class CountdownBar : public QWidget
{
    Q_OBJECT
public:
    explicit CountdownBar(QWidget *parent = nullptr);
    qreal fraction() const { return m_fraction; }
    void setFraction(qreal fraction);
    QSize sizeHint() const override { return {100, 3}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_fraction = 1.0;
};

using DetailRows = QList<QPair<QString, QString>>;

// The card of the success dialog. It closes itself once: after the auto-close
// time, on "Done", or when the operator taps outside, whichever comes first.
class SuccessDialog : public OverlayCard
{
    Q_OBJECT
public:
    SuccessDialog(const QString &title, const QString &message, const DetailRows &details,
                  QWidget *parent = nullptr);
    ~SuccessDialog() override;

    QPushButton *doneButton() const { return m_done; }
    CountdownBar *countdown() const { return m_countdown; }
    bool isClosed() const { return m_closed; }
    bool isAutoClosePending() const { return m_timer.isActive(); }

    // Closes the dialog that holds this card; nothing once closed.
    void close();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QTimer m_timer;
    QVariantAnimation *m_countdownAnimation = nullptr;
    QPushButton *m_done = nullptr;
    CountdownBar *m_countdown = nullptr;
    bool m_closed = false;
    bool m_started = false;
};

// Opens the success dialog over everything and completes, with no value, once
// it has closed by any means.
QCoro::Task<void> showSuccessDialog(QString title, QString message, DetailRows details = {});
// The same without waiting: the handle of the opened dialog.
QPointer<OverlayDialog> openSuccessDialog(const QString &title, const QString &message,
                                          const DetailRows &details = {});

} // namespace yard
