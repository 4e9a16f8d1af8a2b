/*
 * Ties the low-packaging alert record and its list reply to JSON: the field table kAlertFields is
 * handed to the macro that serves Datum.
 */
#include "model/inventory/inventory_alerts.h"

#include "model/record_fields.h"

namespace yard {

namespace inventory_alerts {

namespace {

constexpr auto kAlertFields = YARD_FIELDS(Datum, product, packagingType, alertMessage, dimensions, owner, picture,
                                          remainingQuantity, remainingPercent);

} // namespace

YARD_RECORD_JSON(Datum, "alert", kAlertFields)

} // namespace inventory_alerts

YARD_LIST_REPLY_JSON(PackagingInventoryAlerts)

} // namespace yard
