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

// The white content panel that fills a section's body.
class RightSideContainer : public QWidget
{
    Q_OBJECT
public:
    explicit RightSideContainer(QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_child;
};

} // namespace yard
