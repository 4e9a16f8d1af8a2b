#pragma once

#include <QColor>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace yard {

// Asks before a save replaces the seal numbers already recorded on the
// outbound container: "Replace" gives true; "Cancel", or the dialog closed
// any other way, false. Not closed by a tap outside it.
QCoro::Task<bool> confirmSealNumberChange(QString entered, QString onRecord);

// One labelled row of that dialog: the caption in grey in a column 130 wide,
// then the value in bold in `colour` ("--" for an empty value).
QWidget *sealRow(const QString &caption, const QString &value, const QColor &colour, QWidget *parent);

} // namespace yard
