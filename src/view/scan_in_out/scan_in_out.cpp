#include "view/scan_in_out/scan_in_out.h"

namespace yard {

ScanInOut::ScanInOut(QWidget *parent)
    : SectionPlaceholder(QStringLiteral("Scan In/Out"), parent)
{
    setObjectName(QStringLiteral("scanInOut"));
}

} // namespace yard
