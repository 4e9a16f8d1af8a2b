#include "view/transload/screen_body.h"

#include "widgets/chrome/customized_app_bar.h"
#include "widgets/scroll_content.h"

#include <QFrame>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {

QWidget *scrollingScreenBody(QWidget *screen, const QString &name, QWidget *appBar)
{
    // The frame from the screen in; the content, made under the area's
    // viewport, is handed to the area as the area is styled.
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(screen);
    layout->addWidget(container);
    QWidget *panel = container->body();
    panel->setObjectName(name + QStringLiteral("Body"));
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
    auto *content = new QWidget(scroll->viewport());
    content->setObjectName(name + QStringLiteral("Content"));
    setScrollContentOnPolish(scroll, content);
    return content;
}

} // namespace yard
