#pragma once

#include <QSize>
#include <QWidget>

class QStackedWidget;

namespace yard {

// The root view: the window "Rivodave App - Calvoro" whose body holds the
// routes, with the connectivity gate around the route decision as its home.
class MyApp : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kTitle = "Rivodave App - Calvoro";

    explicit MyApp(QWidget *parent = nullptr);

    // The program's first window, at the size it opens at.
    struct FirstWindow
    {
        QSize size;
    };
    explicit MyApp(FirstWindow first);
    QStackedWidget *body() const { return m_body; }

private:
    void build();

    QStackedWidget *m_body;
};

} // namespace yard
