#pragma once

#include "model/loading_instruction/booking_model.h"
#include "model/loading_instruction/loading_instruction_model.h"

#include <QString>
#include <QWidget>

namespace yard {

// The texts the loading-instruction cards show, kept apart from the widgets
// so each rule can be read (and checked) on its own.
namespace instruction_card_text {

// "Order #: <number> (<type>)", each "--" when absent.
QString header(const LoadingInstructionDatum &d);
// The "Req" column: "SPECIFIC AMOUNT-<value>", else the amount kind, else "".
QString amount(const LoadingInstructionDatum &d);
// The special note with every line feed that is followed by a carriage
// return taken out; "--" when there is none.
QString specialNote(const LoadingInstructionDatum &d);
// "Yes" or "No" (an absent flag reads as "No").
QString yesNo(const std::optional<bool> &flag);
// A number as the server sent it; "--" when absent.
QString number(const std::optional<JsonNumber> &n);
// What is still outstanding of a booking: requested minus assigned, "--"
// when either is unknown or the difference is too large for a whole number.
QString outstanding(const Bookings &b);
// The latest receiving date as "dd MMM, yyyy - hh:mm a", "--" when absent.
QString receivingDate(const Bookings &b);

} // namespace instruction_card_text

// The content of one instruction card of the loading-instruction screen.
QWidget *instructionCard(const LoadingInstructionDatum &instruction, bool selected, bool isPrint);
// The content of one booking card.
QWidget *bookingCard(const Bookings &booking, bool selected);

} // namespace yard
