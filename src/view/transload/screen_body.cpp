#include "view/transload/screen_body.h"

#include "widgets/chrome/customized_app_bar.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {

void fillScrollingScreenBody(QWidget *screen, const QString &name, QWidget *appBar, QWidget *content)
{
    auto *panel = new QWidget;
    panel->setObjectName(name + QStringLiteral("Body"));
    auto *panelColumn = new QVBoxLayout(panel);
    panelColumn->setContentsMargins(0, 0, 0, 0);
    panelColumn->setSpacing(12);
    panelColumn->addWidget(appBar);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    // Content wider than a small window (the inventory rows beside their
    // amount fields) scrolls sideways rather than being cut.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);
    panelColumn->addWidget(scroll, 1);

    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RightSideContainer(panel, screen));
}

} // namespace yard
