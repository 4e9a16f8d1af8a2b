/*
 * Provides the title bar and the white body panel of a screen, both painted by hand over plain
 * layouts. The bar arranges its back arrow, title and actions in one row, and a tap on the arrow
 * runs the given callback or else pops a screen from the sidebar controller.
 */
#include "widgets/chrome/customized_app_bar.h"

#include "controller/sidebar/sidebar_controller.h"
#include "widgets/box_shadow.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace yard {

CustomizedAppBar::CustomizedAppBar(const QString &title, QList<QWidget *> actions, bool showBack,
                                   std::function<void()> onBack, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("customizedAppBar"));
    setFixedHeight(50);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The bar fills its whole box, so its soft shadow is that of a plain box
    // of its size, kept and drawn in pieces: showing a bar blurs nothing.
    setGraphicsEffect(new BoxShadowEffect(BoxShadow{0, 8, QPointF(0, 2), theme::softShadow}, this));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(0);
    // Without the arrow m_back stays null, and backButton() returns null.
    if (showBack) {
        m_back = new TappableBox(this);
        m_back->setObjectName(QStringLiteral("appBarBack"));
        m_back->setFixedSize(36, 36);
        m_back->setRadius(18);
        auto *arrowLayout = new QHBoxLayout(m_back);
        arrowLayout->setContentsMargins(0, 0, 0, 0);
        arrowLayout->addWidget(new GlyphLabel(QStringLiteral("arrow_back"), theme::textPrimary, 24, m_back), 0,
                               Qt::AlignCenter);
        // The callback is moved into the handler and lives as long as it does. An empty callback
        // leads to the sidebar controller, and if none is registered the tap does nothing.
        m_back->setOnTap([onBack = std::move(onBack)] {
            if (onBack)
                onBack();
            else if (Registry::instance().has<SidebarController>())
                SidebarController::to().popScreen();
        });
        row->addWidget(m_back);
        row->addSpacing(10);
    }
    m_title = new QLabel(title, this);
    m_title->setObjectName(QStringLiteral("customizedAppBarTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(theme::font(theme::TextStyle::title));
    theme::setTextColor(m_title, QColor(Qt::black));
    row->addWidget(m_title);
    // Takes up the spare width, which pushes the actions to the right end.
    row->addStretch(1);
    // Null entries are skipped, so a caller can pass an optional action as null. Adding an action
    // to the row makes the bar its parent, and so its owner.
    for (QWidget *action : actions) {
        if (action)
            row->addWidget(action);
    }
}

QWidget *CustomizedAppBar::backButton() const
{
    return m_back;
}

QString CustomizedAppBar::title() const
{
    return m_title->text();
}

// The shadow effect set in the constructor takes the bar for a plain filled box, so this fill must
// keep covering the whole rectangle.
void CustomizedAppBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), theme::white);
}

// The body exists as soon as the container does, so a screen can build its content under body()
// straight away.
RightSideContainer::RightSideContainer(QWidget *parent)
    : QWidget(parent)
    , m_body(new QWidget(this))
{
    setObjectName(QStringLiteral("rightSideContainer"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    // 5 of margin outside the panel, 15 of room inside it.
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(m_body);
}

void RightSideContainer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Must agree with the layout's margins of 20: a container of 400 by 300 paints a panel of 390
    // by 290, and the body gets 360 by 260 inside it.
    painter.fillRect(rect().adjusted(5, 5, -5, -5), theme::white);
}

} // namespace yard
