#pragma once

#include "model/profile/user.h"

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace yard {

class OverlayDialog;

// The employee picture: a 140 px circle. A progress ring while it loads,
// the picture cropped to the circle, or the default person icon.
class ProfileAvatar : public QWidget
{
    Q_OBJECT
public:
    enum class State { Default, Loading, Picture };
    Q_ENUM(State)

    explicit ProfileAvatar(QWidget *parent = nullptr);

    State state() const { return m_state; }
    void showDefault();
    // The fraction received; negative while the total is unknown.
    void showLoading(qreal fraction);
    void showPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    State m_state = State::Default;
    qreal m_fraction = -1;
    QImage m_picture;
    QTimer *m_spin = nullptr;
    int m_angle = 0;
};

// The Profile section: the signed-in operator as stored at sign-in, with the
// employee picture from the file store, and the way to sign out.
class ProfileScreen : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileScreen(QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    const std::optional<User> &user() const { return m_user; }

    // The employee picture's address: the file store's "employee-pictures/"
    // folder followed by the avatar as one percent-encoded path segment.
    // Invalid when the file store has no address.
    static QUrl employeePictureUrl(const QString &avatar);

    QPointer<OverlayDialog> _showLogoutDialog();
    static QCoro::Task<void> _performLogout();

private:
    void loadUserInfo();
    void buildContent();
    QCoro::Task<void> loadAvatar(QUrl url);

    std::optional<User> m_user;
    bool m_loading = true;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_content = nullptr;
    ProfileAvatar *m_avatar = nullptr;
};

} // namespace yard
