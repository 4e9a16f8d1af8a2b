#include "view/transload/screen_body.h"

#include "widgets/chrome/customized_app_bar.h"
#include "widgets/scroll_content.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {

void fillScrollingScreenBody(QWidget *screen, const QString &name, QWidget *appBar, QWidget *content)
{
    // The frame from the screen in, and the content last, handed to the
    // scroll area as the area is styled (under the parents it then stays
    // in, once the shell has placed the screen).
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QWidget;
    panel->setObjectName(name + QStringLiteral("Body"));
    layout->addWidget(new RightSideContainer(panel, screen));
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(12);
    panelColumn->addWidget(appBar);

    auto *scroll = new QScrollArea(panel);
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Content wider than a small window (the inventory rows beside their
    // amount fields) scrolls sideways rather than being cut.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    panelColumn->addWidget(scroll, 1);
    setScrollContentOnPolish(scroll, content);
}

} // namespace yard
