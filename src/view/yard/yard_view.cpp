#include "view/yard/yard_view.h"

namespace yard {

YardView::YardView(QWidget *parent)
    : SectionPlaceholder(QStringLiteral("Yard"), parent)
{
    setObjectName(QStringLiteral("yardView"));
}

} // namespace yard
