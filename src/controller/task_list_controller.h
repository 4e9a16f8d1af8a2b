#pragma once

#include "controller/registry.h"
#include <QDateTime>
#include <QString>
#include <QProperty>

namespace yard {


class TaskListController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(TaskListController)
    // The day's task lists and print-job lists of the current yard; they
    // load with the Task List section.
    QProperty<QDateTime> selectedDay{QDateTime::currentDateTime()};
    QProperty<QString> inboundSearch;
    QProperty<QString> storageSearch;
    QProperty<QString> temporaryStorageSearch;
    QProperty<QString> inboundPrintSearch;
    QProperty<QString> storagePrintSearch;
    void resetForSignOut() override
    {
        selectedDay = QDateTime::currentDateTime();
        inboundSearch = QString();
        storageSearch = QString();
        temporaryStorageSearch = QString();
        inboundPrintSearch = QString();
        storagePrintSearch = QString();
    }
};

} // namespace yard
