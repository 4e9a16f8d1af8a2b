#pragma once

#include <QString>

namespace yard {

// The kind of the exception being handled, as a short class name
// ("RequestFailure", "ServiceError"; "String" for a thrown text; "unknown"
// for anything else). Call it only inside a catch block.
QString currentExceptionKind();

} // namespace yard
