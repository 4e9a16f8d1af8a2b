#pragma once

#include <QWidget>

namespace yard {

class GateFormView;
class TerminalForm;

// The Terminal Operations section: a new gate form each time it is shown,
// its look-ups started, shown by the form's view.
class TerminalScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TerminalScreen(QWidget *parent = nullptr);
    ~TerminalScreen() override;

    TerminalForm *form() const { return m_form; }
    GateFormView *formView() const { return m_view; }

private:
    TerminalForm *m_form = nullptr;
    GateFormView *m_view = nullptr;
};

} // namespace yard
