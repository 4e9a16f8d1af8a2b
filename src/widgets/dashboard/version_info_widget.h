#pragma once

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace yard {

class OverlayDialog;

// The info bar at the right of the Dashboard's title: the version, the
// signed-in user and the current yard. The Yard pill opens the override:
// a password dialog, then the yard picker.
class VersionInfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit VersionInfoWidget(QWidget *parent = nullptr);

    QWidget *yardPill() const { return m_yard; }
    void _showLocationPasswordDialog();
    void _showLocationSelectionDialog();

private:
    void rebuild(const QString &yard);

    QWidget *m_version = nullptr;
    QWidget *m_user = nullptr;
    QWidget *m_yard = nullptr;
    QPropertyNotifier m_userNotifier;
};

} // namespace yard
