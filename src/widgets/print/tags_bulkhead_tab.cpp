#include "widgets/print/tags_bulkhead_tab.h"

#include "widgets/sidebar/section_placeholder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yard {

TagsBulkheadTab::TagsBulkheadTab(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(SectionPlaceholder::notice(this), 0, Qt::AlignCenter);
}

} // namespace yard
