#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <optional>

class QLabel;

namespace yard {

class WeekviewCalendar;

// One status item of the Task List header: an icon in the accent red, the
// label in small grey bold text and the value in bold below.
class TaskHeaderItem : public QWidget
{
    Q_OBJECT
public:
    TaskHeaderItem(const QString &icon, const QString &label, const QString &value, QWidget *parent = nullptr);

    QString label() const;
    QString value() const;
    void setValue(const QString &value);

private:
    QLabel *m_label = nullptr;
    QLabel *m_value = nullptr;
};

// The Task List header: the week strip, then a card with the current yard,
// the network status, the computer's name and the signed-in user. It follows
// every change of these values.
class TaskListHeader : public QWidget
{
    Q_OBJECT
public:
    explicit TaskListHeader(QWidget *parent = nullptr);

    WeekviewCalendar *calendar() const { return m_calendar; }
    TaskHeaderItem *yardItem() const { return m_yard; }
    TaskHeaderItem *networkItem() const { return m_network; }
    TaskHeaderItem *deviceItem() const { return m_device; }
    TaskHeaderItem *userItem() const { return m_user; }

    // "First Last" of the signed-in user, each part "" when absent, trimmed.
    static QString loggedUserName();

private:
    WeekviewCalendar *m_calendar = nullptr;
    TaskHeaderItem *m_yard = nullptr;
    TaskHeaderItem *m_network = nullptr;
    TaskHeaderItem *m_device = nullptr;
    TaskHeaderItem *m_user = nullptr;
    std::optional<QPropertyNotifier> m_networkWatch, m_deviceWatch, m_deviceInfoWatch, m_userWatch;
};

} // namespace yard
