#pragma once

#include <QWidget>

namespace yard {

// The offline page: what happened, a troubleshooting guide and a note that
// the application goes on by itself. It has no controls.
class NoInternetScreen : public QWidget
{
    Q_OBJECT
public:
    explicit NoInternetScreen(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace yard
