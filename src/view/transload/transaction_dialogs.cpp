/*
 * Fills the set of dialog callbacks that TransactionScreen passes to the form's save for the
 * questions it may have to ask.
 */
#include "controller/transaction/transaction_form.h"
#include "view/transload/transaction_screen.h"
#include "widgets/transaction/seal_change_dialog.h"
#include "widgets/transaction/water_washing_dialog.h"

namespace yard {

TransactionDialogs transactionDialogs()
{
    TransactionDialogs dialogs;
    dialogs.confirmSealNumberChange = [](QString entered, QString onRecord) {
        return confirmSealNumberChange(std::move(entered), std::move(onRecord));
    };
    dialogs.askWaterWashing = [] { return showWaterWashingDialog(); };
    return dialogs;
}

} // namespace yard
