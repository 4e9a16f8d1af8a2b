#include "controller/transaction/transaction_form.h"
#include "view/transload/transaction_screen.h"

namespace yard {

TransactionDialogs transactionDialogs()
{
    TransactionDialogs dialogs;
    // Until the seal-change and water-washing dialogs are wired in, a seal
    // change is not confirmed and water washing is answered "No".
    dialogs.confirmSealNumberChange = [](QString, QString) -> QCoro::Task<bool> { co_return false; };
    dialogs.askWaterWashing = []() -> QCoro::Task<bool> { co_return false; };
    return dialogs;
}

} // namespace yard
