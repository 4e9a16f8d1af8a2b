/*
 * Shows a title bar and a notice in place of a transaction, with the title chosen from the
 * transload type.
 */
#include "view/transload/transaction_placeholder_screen.h"

#include "widgets/chrome/customized_app_bar.h"
#include "widgets/sidebar/section_placeholder.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yard {

QString TransactionPlaceholderScreen::titleFor(const QString &transloadType)
{
    // The match is exact and case-sensitive, so "blk" gets the bag title.
    return transloadType == QStringLiteral("BLK") ? QStringLiteral("Bulk Transaction")
                                                  : QStringLiteral("Bag Transaction");
}

TransactionPlaceholderScreen::TransactionPlaceholderScreen(const QString &transloadType, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("transactionPlaceholderScreen"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(new CustomizedAppBar(titleFor(transloadType)));
    auto *notice = SectionPlaceholder::notice(body);
    notice->setContentsMargins(24, 0, 24, 0);
    column->addWidget(notice);
    // The stretch takes the spare height, so the bar and the notice stay at the top.
    column->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RightSideContainer(body, this));
}

} // namespace yard
