/*
 * Builds a gate form, starts it, and only then lays its view into the container's body, so the
 * view is made on a form already started.
 */
#include "view/terminal/terminal_screen.h"

#include "controller/terminal/terminal_form.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/terminal/gate_form_view.h"

#include <QVBoxLayout>

namespace yard {

TerminalScreen::TerminalScreen(QWidget *parent)
    : QWidget(parent)
    , m_form(new TerminalForm(this))
{
    setObjectName(QStringLiteral("terminalScreen"));
    m_form->start();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    auto *column = new QVBoxLayout(container->body());
    column->setContentsMargins(0, 0, 0, 0);
    m_view = new GateFormView(m_form, container->body());
    column->addWidget(m_view);
}

// Left to Qt, the form would be destroyed first, as it became a child before the container that
// holds the view.
TerminalScreen::~TerminalScreen()
{
    // The view watches the form: it goes first.
    delete m_view;
}

} // namespace yard
