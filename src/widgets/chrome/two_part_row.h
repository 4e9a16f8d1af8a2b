#pragma once

#include <QWidget>

namespace yard {

// Two widgets on one line, the first at the left and the second at the
// right, while both fit; on a line too narrow for both, the second goes to a
// line of its own under the first, so neither is cut for the other. With
// `firstTakesTheRest` the first widget gets every pixel the second leaves
// (a title that elides), else its own width.
class TwoPartRow : public QWidget
{
public:
    TwoPartRow(QWidget *first, QWidget *second, int gap, bool firstTakesTheRest, QWidget *parent = nullptr);

    // The second widget is on a line of its own.
    bool stacked() const { return !fits(width()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool fits(int width) const;
    void place();

    QWidget *m_first;
    QWidget *m_second;
    int m_gap;
    bool m_firstTakesTheRest;
};

} // namespace yard
