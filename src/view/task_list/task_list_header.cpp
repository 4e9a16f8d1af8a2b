/*
 * Shows the week strip beside a card of four status items that stay current. Each item gets the
 * present value when the header is built and is then updated from its source, by property
 * notifiers or, for the yard, through CurrentYard::follow. Values flow one way, from the
 * controllers to the labels. The notifiers are members of the header, so their updates end with
 * it.
 */
#include "view/task_list/task_list_header.h"

#include "controller/device/device_controller.h"
#include "controller/current_yard.h"
#include "controller/profile/user_controller.h"
#include "widgets/calendar/weekview_calendar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

TaskHeaderItem::TaskHeaderItem(const QString &icon, const QString &label, const QString &value, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("taskHeaderItem"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->setAlignment(Qt::AlignCenter);
    auto *glyph = new GlyphLabel(icon, theme::accentRed, 30, this);
    glyph->setObjectName(QStringLiteral("taskHeaderIcon"));
    glyph->setAlignment(Qt::AlignCenter);
    column->addWidget(glyph, 0, Qt::AlignHCenter);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("taskHeaderLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setFont(theme::font(theme::TextStyle::smallStrong));
    theme::setTextColor(m_label, theme::textSecondary);
    column->addWidget(m_label);
    m_value = new QLabel(this);
    m_value->setObjectName(QStringLiteral("taskHeaderValue"));
    // Values such as the user's or the device's name are shown as written, with no markup read in
    // them.
    m_value->setTextFormat(Qt::PlainText);
    m_value->setAlignment(Qt::AlignCenter);
    m_value->setFont(theme::font(theme::TextStyle::bodyStrong));
    theme::setTextColor(m_value, theme::textNearBlack);
    column->addWidget(m_value);
    setValue(value);
}

QString TaskHeaderItem::label() const
{
    return m_label->text();
}

QString TaskHeaderItem::value() const
{
    return m_value->text();
}

void TaskHeaderItem::setValue(const QString &value)
{
    m_value->setText(value);
}

// Trimming removes the joining space when a part is absent: a first name "First" alone gives
// "First " and then "First", and with both parts absent " " becomes an empty string.
QString TaskListHeader::loggedUserName()
{
    const User user = UserController::to().user.value();
    return (user.firstName.value_or(QString()) + QLatin1Char(' ') + user.lastName.value_or(QString())).trimmed();
}

TaskListHeader::TaskListHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("taskListHeader"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_calendar = new WeekviewCalendar(this);
    m_calendar->setFixedWidth(340);
    row->addWidget(m_calendar, 0, Qt::AlignVCenter);

    auto *card = new TappableBox(this);
    card->setObjectName(QStringLiteral("taskListStatusCard"));
    card->setFill(theme::white);
    card->setRadius(10);
    card->setShadow(theme::softShadow, 1, 10);
    card->setFixedHeight(105);
    auto *items = new QHBoxLayout(card);
    items->setContentsMargins(12, 8, 12, 8);
    items->setSpacing(8);

    // These are references to the controllers, not copies. The lambdas below go on using `device`
    // after this constructor has returned, so the controller must outlive the header.
    auto &device = DeviceController::to();
    auto &user = UserController::to();
    m_yard = new TaskHeaderItem(QStringLiteral("location_on"), QStringLiteral("Yard"), CurrentYard::value(),
                                card);
    m_network = new TaskHeaderItem(QStringLiteral("network_check"), QStringLiteral("Network"),
                                   device.networkStatus.value(), card);
    m_device = new TaskHeaderItem(QStringLiteral("desktop_windows"), QStringLiteral("Device"),
                                  device.deviceNameOrUnknown(), card);
    m_user = new TaskHeaderItem(QStringLiteral("account_circle"), QStringLiteral("Logged User"), loggedUserName(), card);
    // Each item's constructor gave it the same object name, taskHeaderItem; these replace it so
    // that the four can be told apart.
    m_yard->setObjectName(QStringLiteral("taskHeaderYard"));
    m_network->setObjectName(QStringLiteral("taskHeaderNetwork"));
    m_device->setObjectName(QStringLiteral("taskHeaderDevice"));
    m_user->setObjectName(QStringLiteral("taskHeaderUser"));
    for (TaskHeaderItem *item : {m_yard, m_network, m_device, m_user})
        items->addWidget(item, 1);
    row->addWidget(card, 1, Qt::AlignVCenter);

    CurrentYard::follow(this, [this](const QString &yard) { m_yard->setValue(yard); });
    // A notifier runs only on later changes, which is why the items got their first values above.
    // It unregisters when destroyed, so it has to be kept in a member.
    m_networkWatch = device.networkStatus.addNotifier(
        [this, &device] { m_network->setValue(device.networkStatus.value()); });
    // The text comes from deviceNameOrUnknown, not straight from one property; deviceName and
    // deviceInfo are both watched, and a change of either renews it.
    m_deviceWatch = device.deviceName.addNotifier(
        [this, &device] { m_device->setValue(device.deviceNameOrUnknown()); });
    m_deviceInfoWatch = device.deviceInfo.addNotifier(
        [this, &device] { m_device->setValue(device.deviceNameOrUnknown()); });
    m_userWatch = user.user.addNotifier([this] { m_user->setValue(loggedUserName()); });
}

} // namespace yard
