#include "widgets/overlays/ask_in_card.h"

#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace yard {

QCoro::Task<bool> askInCard(QWidget *content, const char *name, const char *okName, const char *cancelName)
{
    auto *card = new OverlayCard;
    card->setObjectName(QString::fromLatin1(name));
    card->setFill(theme::white);
    card->setRadius(16);
    card->setFixedWidth(380);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(20, 18, 20, 12);
    content->setParent(card);
    // A month's seven columns share the card's width. Left to itself a day
    // column is never narrower than the font's widest glyph, which in the
    // interface face makes a month wider than the card, its last days cut.
    if (auto *calendar = qobject_cast<QCalendarWidget *>(content)) {
        if (auto *days = calendar->findChild<QTableView *>()) {
            int widest = 0;
            for (int day = 1; day <= 7; ++day)
                widest = qMax(widest, days->fontMetrics().horizontalAdvance(
                                          calendar->locale().dayName(day, QLocale::ShortFormat)));
            days->horizontalHeader()->setMinimumSectionSize(widest + 8);
        }
    }
    column->addWidget(content);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    auto *cancel = new QPushButton(QStringLiteral("CANCEL"), card);
    cancel->setObjectName(QString::fromLatin1(cancelName));
    cancel->setFlat(true);
    auto *ok = new QPushButton(QStringLiteral("OK"), card);
    ok->setObjectName(QString::fromLatin1(okName));
    ok->setFlat(true);
    row->addWidget(cancel);
    row->addWidget(ok);
    column->addLayout(row);
    auto accepted = std::make_shared<bool>(false);
    const QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, true);
    if (!handle)
        co_return false;
    QObject::connect(cancel, &QPushButton::clicked, card, [handle] { OverlayManager::instance().closeDialog(handle); });
    QObject::connect(ok, &QPushButton::clicked, card, [handle, accepted] {
        *accepted = true;
        OverlayManager::instance().closeDialog(handle);
    });
    auto closed = qCoro(handle.data(), &OverlayDialog::closed);
    co_await std::move(closed);
    co_return *accepted;
}

} // namespace yard
