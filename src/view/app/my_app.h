#pragma once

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
    QStackedWidget *body() const { return m_body; }

private:
    QStackedWidget *m_body;
};

} // namespace yard
