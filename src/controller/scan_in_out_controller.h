#pragma once

#include "controller/registry.h"
#include <QStringList>
#include <QProperty>

namespace yard {


class ScanInOutController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(ScanInOutController)
    // Pallet tags read from the scanner; the scanner field and its
    // keep-alive come with the Scan In/Out section.
    QProperty<QStringList> scannedPallets;
    QProperty<bool> isSubmitting{false};
    void resetForSignOut() override
    {
        scannedPallets = QStringList();
        isSubmitting = false;
    }
};

} // namespace yard
