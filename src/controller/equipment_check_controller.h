#pragma once

#include "controller/registry.h"
#include <QDateTime>
#include <QStringList>
#include <QProperty>

namespace yard {


class InspectionController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(InspectionController)
    // The crew and picture state shared by transactions, inspections, the
    // yard and scan in/out. Its screens and uploads come with inspections.
    QProperty<QStringList> selectedEmployees;
    QProperty<QStringList> inspectionPictures; // picked picture files
    QProperty<QString> inspectionComment;
    QProperty<QString> sealNumber;
    QProperty<QString> employeeSearch;
    QProperty<QDateTime> inspectionDate{QDateTime::currentDateTime()};
    void resetForSignOut() override
    {
        selectedEmployees = QStringList();
        inspectionPictures = QStringList();
        inspectionComment = QString();
        sealNumber = QString();
        employeeSearch = QString();
        inspectionDate = QDateTime::currentDateTime();
    }
};

} // namespace yard
