#pragma once

#include <QString>
#include <QWidget>

namespace yard {

// The screen a transaction into a container or the warehouse opens until the
// transaction screens are built: its title ("Bulk Transaction" for the
// transload type "BLK", "Bag Transaction" otherwise), the back arrow and the
// line that says it is not available yet.
class TransactionPlaceholderScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TransactionPlaceholderScreen(const QString &transloadType, QWidget *parent = nullptr);

    static QString titleFor(const QString &transloadType);
};

} // namespace yard
