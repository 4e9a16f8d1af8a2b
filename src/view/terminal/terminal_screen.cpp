#include "view/terminal/terminal_screen.h"

namespace yard {

TerminalScreen::TerminalScreen(QWidget *parent)
    : SectionPlaceholder(QStringLiteral("Terminal Operations"), parent)
{
    setObjectName(QStringLiteral("terminalScreen"));
}

} // namespace yard
