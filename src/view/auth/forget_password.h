#pragma once

#include <QPixmap>
#include <QWidget>

namespace yard {

// Help for a forgotten password: whom to contact. Reached only by its route.
class ForgetPassword : public QWidget
{
    Q_OBJECT
public:
    explicit ForgetPassword(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap m_background;
};

} // namespace yard
