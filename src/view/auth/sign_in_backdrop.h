#pragma once

#include <QPixmap>
#include <QWidget>

class QPainter;
class QVBoxLayout;

namespace yard {

// The sign-in card's drop shadow (theme::signInCardShadow())
// with the card's white rounded face on top, painted under a card at `card`.
// The card and its fields then paint straight onto the screen rather than
// through an effect that renders the whole card off screen and blurs it on
// every repaint. The shadow is the kept shadow of a rounded box, painted in
// nine pieces.
void paintCardShadow(QPainter &painter, const QRect &card);

// The sign-in screens' common frame: the yard picture under a 10 % black
// veil, and a white card 420 by 540 in the middle with the logo and the
// "Operators App" heading. Screens add their content to `cardLayout()`.
// The card's kept shadow goes with the last of these screens.
class SignInBackdrop : public QWidget
{
    Q_OBJECT
public:
    explicit SignInBackdrop(QWidget *parent = nullptr);
    ~SignInBackdrop() override;

protected:
    QWidget *card() const { return m_card; }
    QVBoxLayout *cardLayout() const { return m_cardLayout; }
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
    bool m_backgroundRead = false;
    QWidget *m_card = nullptr;
    QVBoxLayout *m_cardLayout = nullptr;
};

} // namespace yard
