#pragma once

#include "view/task_list/loading_instruction/loading_task_record.h"

#include <QWidget>

namespace yard {

// The transload workspace for the selected loading instruction and booking.
// For now only its frame, the title bar with the back arrow, and the line
// the unbuilt sections show.
class TransloadScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TransloadScreen(LoadingTaskRecord source, QWidget *parent = nullptr);

    const LoadingTaskRecord &source() const { return m_source; }

private:
    LoadingTaskRecord m_source;
};

} // namespace yard
