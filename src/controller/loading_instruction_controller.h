#pragma once

#include "controller/registry.h"
#include <QString>
#include <QProperty>

namespace yard {


class LoadingInstructionController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(LoadingInstructionController)
    enum class InsSelectionType { inbound, storage };
    // The shared selection from which transloading, transactions, printing
    // and scan-out start; empty until an instruction is chosen.
    QProperty<InsSelectionType> selectionType{InsSelectionType::storage};
    QProperty<QString> selectedLoadingInstructionId;
    QProperty<QString> selectedBookingId;
    void resetForSignOut() override
    {
        selectionType = InsSelectionType::storage;
        selectedLoadingInstructionId = QString();
        selectedBookingId = QString();
    }
};

} // namespace yard
