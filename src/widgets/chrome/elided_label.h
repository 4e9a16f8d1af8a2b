#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

namespace yard {

// A one-line label that cuts its text with an ellipsis when it does not fit;
// text() keeps the whole text. A cut label shows the whole text as its
// tooltip, on hover and on a long press.
class ElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ElidedLabel(const QString &text, QWidget *parent = nullptr);
    QSize minimumSizeHint() const override;
    // Whether the text is cut at the label's present width.
    bool isCut() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateTip();
};

// Sets the tooltip of `widget` to `whole` while its text is cut, and clears
// it otherwise.
void setWholeTextTip(QWidget *widget, bool cut, const QString &whole);

// Shows the tooltip of `widget`, when it has one, while the widget is held
// down for `Timings::tipLongPressMs`: a touch screen has no hover. The press
// that showed it ends without a tap on whatever holds the widget.
void showTipOnLongPress(QWidget *widget);

} // namespace yard
