#include "view/print/print_home.h"

namespace yard {

PrintHome::PrintHome(QWidget *parent)
    : SectionPlaceholder(QStringLiteral("Print & Label"), parent)
{
    setObjectName(QStringLiteral("printHome"));
}

} // namespace yard
