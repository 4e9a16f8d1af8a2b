#pragma once

#include <QPropertyNotifier>
#include <QWidget>

class QLabel;

namespace yard {

// The main shell after sign-in. For now a plain home with the signed-in user
// and a sign-out action; the sidebar and its sections come with the shell.
class CalvoroSidebar : public QWidget
{
    Q_OBJECT
public:
    explicit CalvoroSidebar(QWidget *parent = nullptr);

private:
    QLabel *m_user = nullptr;
    QPropertyNotifier m_userNotifier;
};

} // namespace yard
