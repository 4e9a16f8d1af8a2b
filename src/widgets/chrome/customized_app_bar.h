#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace yard {

class TappableBox;

// The in-screen title bar: a back arrow (when asked for), the title, then the
// actions at the right. The arrow calls `onBack`, or else closes the top
// screen of the shell's stack.
class CustomizedAppBar : public QWidget
{
    Q_OBJECT
public:
    CustomizedAppBar(const QString &title, QList<QWidget *> actions = {}, bool showBack = true,
                     std::function<void()> onBack = {}, QWidget *parent = nullptr);

    QWidget *backButton() const;
    QString title() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TappableBox *m_back = nullptr;
    QLabel *m_title = nullptr;
};

// The white content panel that fills a section's body. A screen makes it
// first, under itself, and builds its content under `body()`: every widget
// of the screen is then made inside the window it shows in, and the
// application's style sheet styles each once (a tree built on its own and
// put under a styled window afterwards is walked and styled again).
class RightSideContainer : public QWidget
{
    Q_OBJECT
public:
    explicit RightSideContainer(QWidget *parent);
    // The widget the screen's content is made under; the screen gives it
    // its name and its layout.
    QWidget *body() const { return m_body; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_body;
};

} // namespace yard
