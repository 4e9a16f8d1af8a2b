/*
 * Shows a plain screen made of a title and a notice, stacked at the top left of the widget. The
 * notice comes from a static helper, so other screens can show the same line without the rest.
 */
#include "widgets/sidebar/section_placeholder.h"

#include <QLabel>
#include <QPainter>
#include <QStyleOption>
#include <QVBoxLayout>

namespace yard {

SectionPlaceholder::SectionPlaceholder(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
{
    setObjectName(QStringLiteral("sectionScreen"));
    setProperty("role", QStringLiteral("section"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 28, 32, 28);
    layout->setSpacing(6);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("sectionTitle"));
    // Keeps a title containing markup characters from being read as rich text.
    heading->setTextFormat(Qt::PlainText);
    layout->addWidget(heading);
    layout->addWidget(notice(this));
    layout->addStretch(1);
}

// The parent owns the label; without one, the caller does until a layout or parent takes it.
QLabel *SectionPlaceholder::notice(QWidget *parent)
{
    auto *label = new QLabel(QStringLiteral("This section is not available yet."), parent);
    label->setObjectName(QStringLiteral("sectionNotice"));
    label->setTextFormat(Qt::PlainText);
    return label;
}

void SectionPlaceholder::paintEvent(QPaintEvent *)
{
    // Lets the style sheet paint the screen's background.
    QStyleOption option;
    option.initFrom(this);
    QPainter p(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &p, this);
}

} // namespace yard
