#pragma once

#include "model/transload/all_transload_order.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace yard {

// What the transload orders of the Tags & Bulkhead list are filtered by.
struct TransloadOrderFilter
{
    QString bookingNumber; // sent as a list of this one text, even when empty
    QString storageNumber;
};

// The transload orders that need tag or bulkhead printing.
class BulkheadService
{
public:
    static constexpr auto kTransloadOrdersPath = "/TransloadOrder/getAllTransloadOrder";

    // POSTs {"isPrintingRequired": true, "bookingNumbers": [booking],
    // "storageNumber"} for up to 1000 orders, by latest receiving date.
    // HTTP 200 with `success` true gives the reply. Another reply below 500,
    // `success` false included, shows "Failed to load data <path>" and fails;
    // a 200 reply that does not read shows "Failed to read data <path>" and
    // fails. A transport failure or 500 and above fails as the client
    // reported it.
    static QCoro::Task<AllTransloadOrder> fetchAllTransloadOrder(TransloadOrderFilter filter);
};

} // namespace yard
