/*
 * Supplies the frame and the shared parts of the transfer screens. A screen makes a TransferColumn
 * on itself, creates its parts under content(), adds them from top to bottom and calls finish()
 * last.
 */
#include "view/task_list/temporary_storage/transfer_screen_parts.h"

#include "widgets/box_shadow.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {

// Lays out the whole screen, which must not have a layout yet. The widgets belong to the screen's
// tree and this object only points at them, so it can be a local variable of the screen's
// constructor.
TransferColumn::TransferColumn(QWidget *screen)
{
    auto *outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(screen);
    outer->addWidget(container);
    auto *body = new QVBoxLayout(container->body());
    body->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(container->body());
    m_scroll->setObjectName(QStringLiteral("transferScrollArea"));
    // The content follows the width of the viewport, so the column needs no sideways scrolling and
    // that bar is turned off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_content = new QWidget(m_scroll->viewport());
    m_content->setObjectName(QStringLiteral("transferColumn"));
    m_column = new QVBoxLayout(m_content);
    m_column->setContentsMargins(8, 8, 8, 8);
    m_column->setSpacing(10);
    // The content gets its layout before it is handed over, as QScrollArea requires for the
    // content to be shown.
    m_scroll->setWidget(m_content);
    body->addWidget(m_scroll);
}

void TransferColumn::add(QWidget *part)
{
    m_column->addWidget(part);
}

void TransferColumn::finish()
{
    // The stretch takes the spare height and keeps the parts at the top. A part added later would
    // land below it.
    m_column->addStretch(1);
}

QWidget *transferCard(QWidget *content)
{
    // Made where its content already is (the column), so that the content
    // only moves within the window it shows in.
    auto *card = new QWidget(content->parentWidget());
    card->setObjectName(QStringLiteral("transferCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    // The kept shadow of a rounded box of the card's size: painting the card
    // blurs nothing.
    auto *shadow = new BoxShadowEffect(theme::softShadow, 2, 12, card);
    shadow->setBox(10, theme::white, QColor(), 0);
    // The card takes ownership of the effect.
    card->setGraphicsEffect(shadow);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    // Moves `content` from its old parent into the card. The caller still has to add the returned
    // card to the column.
    layout->addWidget(content);
    return card;
}

QLabel *transferPanelTitle(const QString &text)
{
    // Made without a parent, so the caller must put it into a layout or delete it.
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("transferPanelTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setFont(theme::font(theme::TextStyle::heading));
    theme::setTextColor(label, theme::navy);
    return label;
}

// The button does nothing by itself; each screen sets its save() as the action.
AnimatedButton *transferSaveButton(QWidget *parent)
{
    auto *button = new AnimatedButton(QStringLiteral("Save"), parent);
    button->setObjectName(QStringLiteral("transferSaveButton"));
    button->setFixedHeight(50);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setGradient(QBrush(theme::transferGreen));
    button->setTextColor(theme::white);
    button->setBorderRadius(10);
    return button;
}

} // namespace yard
