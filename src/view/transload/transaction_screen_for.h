#pragma once

#include <QString>

class QWidget;

namespace yard {

// The transaction screen for the selected outbound equipment: the bulk
// screen for the transload type "BLK", the bag screen for any other.
QWidget *transactionScreenFor(const QString &transloadType, QWidget *parent);

} // namespace yard
