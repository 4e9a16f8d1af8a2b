/*
 * Delays QScrollArea::setWidget() until the area's first Polish event. A small event filter, owned
 * by the area, waits for that event, hands the content over and deletes itself.
 */
#include "widgets/scroll_content.h"

#include <QEvent>
#include <QPointer>
#include <QScrollArea>

namespace yard {

namespace {

// Watches the area for its first polish and hands the content over then.
class ContentOnPolish : public QObject
{
public:
    ContentOnPolish(QScrollArea *scroll, QWidget *content)
        : QObject(scroll)
        , m_content(content)
    {
        scroll->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            auto *scroll = static_cast<QScrollArea *>(watched);
            scroll->removeEventFilter(this);
            // The content may have been deleted meanwhile, or the area given another widget, which
            // is then kept.
            if (m_content && !scroll->widget())
                scroll->setWidget(m_content);
            // Deferred, because the filter is still running its own method.
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> m_content;
};

} // namespace

void setScrollContentOnPolish(QScrollArea *scroll, QWidget *content)
{
    content->setParent(scroll->viewport());
    content->hide();
    new ContentOnPolish(scroll, content);
}

} // namespace yard
