/*
 * Fills a vertical column with one of three things: a shimmer card, a message box or one tappable
 * card per record. The typed template calls rebuild() whenever its records or its loading flag are
 * set. Each rebuild empties the layout and starts from scratch, so no card is reused.
 */
#include "widgets/lists/network_content_list_view.h"

#include "widgets/lists/shimmer_card.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

ContentListViewBase::ContentListViewBase(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("networkContentList"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void ContentListViewBase::setEmptyMessage(const QString &message)
{
    // Only stored: a message box already on screen keeps its text until the next rebuild().
    m_emptyMessage = message;
}

void ContentListViewBase::rebuild(bool loading, int count, const std::function<QWidget *(int)> &buildCard,
                                  const std::function<void(int)> &tap)
{
    m_loading = loading;
    // takeAt() hands over the layout item but not the widget in it, so the two are disposed of
    // separately. The shimmer card and the message box sit directly in m_layout, while a card sits
    // one level deeper in its margin layout, hence the inner loop.
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        // Later: the list may be rebuilt from a tap on one of its own cards.
        if (QWidget *w = item->widget()) {
            // Hidden and detached at once, so the old widget does not linger among the new ones
            // until the event loop deletes it.
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            while (QLayoutItem *child = inner->takeAt(0)) {
                if (QWidget *w = child->widget()) {
                    w->hide();
                    w->setParent(nullptr);
                    w->deleteLater();
                }
                delete child;
            }
        }
        delete item;
    }

    if (loading) {
        QWidget *placeholder = shimmerCard(qMax(width(), 1), 150);
        placeholder->setObjectName(QStringLiteral("contentListLoading"));
        placeholder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_layout->addWidget(placeholder);
        return;
    }

    if (count == 0) {
        auto *box = new QWidget(this);
        box->setObjectName(QStringLiteral("contentListEmpty"));
        box->setAttribute(Qt::WA_StyledBackground);
        box->setFixedHeight(80);
        auto *row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        auto *bar = new QWidget(box);
        bar->setObjectName(QStringLiteral("contentListEmptyBar"));
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setFixedWidth(5);
        row->addWidget(bar);
        auto *message = new QLabel(m_emptyMessage, box);
        message->setObjectName(QStringLiteral("contentListEmptyMessage"));
        message->setTextFormat(Qt::PlainText);
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        row->addWidget(message, 1);
        m_layout->addWidget(box);
        return;
    }

    for (int i = 0; i < count; ++i) {
        auto *card = new TappableBox(this);
        card->setObjectName(QStringLiteral("contentListCard"));
        card->setFill(theme::white);
        card->setRadius(4);
        card->setShadow(QColor(0, 0, 0, 30), 1, 4);
        // The callback and the index are captured by value, because the reference passed to
        // rebuild() may be gone by the time the card is tapped.
        card->setOnTap([tap, i] { tap(i); });
        auto *inner = new QVBoxLayout(card);
        inner->setContentsMargins(8, 8, 8, 8);
        inner->addWidget(buildCard(i));
        // The 5 pixel margins put neighbouring cards 10 apart, as m_layout itself adds no spacing.
        auto *margin = new QVBoxLayout();
        margin->setContentsMargins(5, 5, 5, 5);
        margin->addWidget(card);
        m_layout->addLayout(margin);
    }
}

} // namespace yard
