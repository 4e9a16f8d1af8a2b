/*
 * Shows the signed-in user's details and offers sign-out. The screen opens on a loading page; a
 * zero-delay timer then runs loadUserInfo, which reads the stored user and calls buildContent to
 * add the real page and switch to it. If the user has an avatar name, buildContent also starts
 * loadAvatar, a coroutine that feeds progress and then the picture, or the default glyph on a
 * PictureError, into the ProfileAvatar. The avatar is a small state machine: its show methods set
 * the state and request a repaint, and paintEvent draws from it. Signing out runs separately,
 * through a dialog that receives _performLogout as its callback.
 */
#include "view/profile/profile_screen.h"

#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/auth/auth_controller.h"
#include "controller/picture_loader.h"
#include "net/failure_report.h"
#include "utils/launch.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/profile/sign_out_dialog.h"
#include "widgets/theme.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

namespace {

// Side of the avatar in logical pixels. Image sizes multiply it by the device pixel ratio, so a
// ratio of 2 asks for 280 x 280 real pixels.
constexpr int kAvatarSize = 140;

// An empty string counts as missing, so a job title that is stored but blank still shows the
// fallback.
QString orFallback(const std::optional<QString> &value, const QString &fallback)
{
    return value && !value->isEmpty() ? *value : fallback;
}

QLabel *label(const QString &text, const QString &name, QWidget *parent, bool plain = true)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    // QLabel otherwise guesses the format from the text, and a stored value that looks like HTML
    // would be rendered as markup instead of shown as typed.
    if (plain)
        l->setTextFormat(Qt::PlainText);
    return l;
}

// A white card with a heading and lines of icon, small label and value.
class InfoCard : public QWidget
{
public:
    InfoCard(const QString &title, const QString &name, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(name);
        setProperty("role", QStringLiteral("profileCard"));
        // A QWidget subclass does not paint a style-sheet background by itself; this attribute
        // makes it do so.
        setAttribute(Qt::WA_StyledBackground);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(24, 20, 24, 16);
        m_layout->setSpacing(4);
        auto *heading = label(title, QStringLiteral("profileCardTitle"), this);
        m_layout->addWidget(heading);
        m_layout->addSpacing(8);
    }

    // Appends one row below the earlier ones, so call order is display order. The icon is passed
    // as text and drawn in the icon font, while valueName becomes the object name of the value
    // label alone.
    void addLine(const QString &icon, const QString &caption, const QString &value, const QString &valueName)
    {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("profileLine"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 6, 0, 6);
        h->setSpacing(14);
        auto *glyph = new QLabel(icon, row);
        glyph->setObjectName(QStringLiteral("profileLineIcon"));
        glyph->setFont(theme::iconFont(20));
        glyph->setFixedSize(36, 36);
        glyph->setAlignment(Qt::AlignCenter);
        h->addWidget(glyph, 0, Qt::AlignTop);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        texts->addWidget(label(caption, QStringLiteral("profileLineCaption"), row));
        auto *v = label(value, valueName, row);
        v->setProperty("role", QStringLiteral("profileValue"));
        v->setTextInteractionFlags(Qt::TextSelectableByMouse);
        texts->addWidget(v);
        h->addLayout(texts, 1);
        m_layout->addWidget(row);
    }

    // Call after the last addLine. The stretch takes up spare height, keeping the lines at the top
    // when the card sits beside a taller one; a line added later would land below the gap.
    void finish() { m_layout->addStretch(1); }

private:
    QVBoxLayout *m_layout;
};

} // namespace

// --- ProfileAvatar -------------------------------------------------------------

ProfileAvatar::ProfileAvatar(QWidget *parent)
    : QWidget(parent)
    , m_spin(new QTimer(this))
{
    setObjectName(QStringLiteral("profileAvatar"));
    setFixedSize(kAvatarSize, kAvatarSize);
    // The timer is set up here but not started; showLoading does that. At 16 ms and 8 degrees a
    // tick, a full turn takes 45 ticks, or about 0.7 seconds.
    m_spin->setInterval(16);
    connect(m_spin, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void ProfileAvatar::showDefault()
{
    m_state = State::Default;
    m_spin->stop();
    m_picture = QImage();
    update();
}

// A negative fraction means the progress is unknown and shows a turning arc; zero or more shows a
// fixed arc of that share and needs no timer.
void ProfileAvatar::showLoading(qreal fraction)
{
    m_state = State::Loading;
    m_fraction = fraction;
    // Starting a running QTimer restarts its interval, so repeated calls could keep pushing the
    // next tick back. The isActive check lets the animation run on evenly.
    if (fraction < 0 && !m_spin->isActive())
        m_spin->start();
    else if (fraction >= 0)
        m_spin->stop();
    update();
}

void ProfileAvatar::showPicture(const QImage &picture)
{
    m_state = State::Picture;
    m_spin->stop();
    // Cropped to the middle square, scaled once.
    const int side = qMin(picture.width(), picture.height());
    // The surplus is cut equally from both ends of the longer side: a 300 x 200 picture gives side
    // 200, starting at x = 50, y = 0.
    const QImage square = picture.copy((picture.width() - side) / 2, (picture.height() - side) / 2, side, side);
    const qreal dpr = devicePixelRatioF();
    m_picture = square.scaled(QSize(kAvatarSize, kAvatarSize) * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Marks the enlarged pixels as high-density, so the image still counts as 140 logical pixels
    // wide rather than 280 on a ratio of 2.
    m_picture.setDevicePixelRatio(dpr);
    update();
}

// Paints from the back forwards: white disc, then picture, glyph or progress ring, then the white
// border, which covers the edge of the clipped picture.
void ProfileAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The border pen is 4 wide and centred on the circle, so 2 pixels fall outside it. The inset
    // of 3 keeps them within the widget.
    const QRectF circle = QRectF(rect()).adjusted(3, 3, -3, -3);
    QPainterPath clip;
    clip.addEllipse(circle);

    p.setPen(Qt::NoPen);
    p.setBrush(theme::white);
    p.drawEllipse(circle);
    if (m_state == State::Picture && !m_picture.isNull()) {
        // The save and restore pair confines the clip to the picture; otherwise the outer half of
        // the border drawn below would be cut off.
        p.save();
        p.setClipPath(clip);
        p.drawImage(circle, m_picture);
        p.restore();
    } else if (m_state == State::Default) {
        p.setPen(theme::sidebarSlate);
        p.setFont(theme::iconFont(96));
        p.drawText(circle, Qt::AlignCenter, QStringLiteral("person"));
    } else {
        p.setPen(QPen(theme::divider, 6));
        p.setBrush(Qt::NoBrush);
        const QRectF ring = circle.adjusted(40, 40, -40, -40);
        p.drawEllipse(ring);
        p.setPen(QPen(theme::red, 6, Qt::SolidLine, Qt::RoundCap));
        // drawArc counts in sixteenths of a degree, anticlockwise when positive. Known progress
        // starts at twelve o'clock and runs clockwise: 0.25 gives a span of -1440, a quarter turn.
        // Unknown progress draws a 100-degree arc whose start moves clockwise with m_angle.
        if (m_fraction >= 0)
            p.drawArc(ring, 90 * 16, -int(360 * 16 * qBound(0.0, m_fraction, 1.0)));
        else
            p.drawArc(ring, -m_angle * 16, 100 * 16);
    }
    p.setPen(QPen(theme::white, 4));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);
}

// --- ProfileScreen -------------------------------------------------------------

ProfileScreen::ProfileScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("profileScreen"));
    setProperty("role", QStringLiteral("section"));
    setAttribute(Qt::WA_StyledBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_pages = new QStackedWidget(this);
    outer->addWidget(m_pages);

    // The first page added to a QStackedWidget becomes the current one, so this spinner shows
    // until buildContent switches pages.
    auto *loading = new QWidget(m_pages);
    loading->setObjectName(QStringLiteral("profileLoading"));
    auto *loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new CircularProgress(loading), 0, Qt::AlignCenter);
    m_pages->addWidget(loading);

    // The stored user is read once the screen is up.
    QTimer::singleShot(0, this, [this] { loadUserInfo(); });
}

// A failed read is logged and leaves m_user empty. The content is built either way, so the
// operator gets fallback texts and can still sign out.
void ProfileScreen::loadUserInfo()
{
    try {
        m_user = LocalStorage::getUserInfo();
    } catch (const std::exception &) {
        logFailure(std::current_exception(), QStringLiteral("Error loading user info"));
        m_user.reset();
    }
    m_loading = false;
    buildContent();
}

// Builds the picture's address from the configured file store. A store path of "/files" and the
// avatar "a b.jpg" give "/files/employee-pictures/a%20b.jpg". An empty or invalid store address,
// or an empty avatar name, gives an empty URL.
QUrl ProfileScreen::employeePictureUrl(const QString &avatar)
{
    QUrl url = Settings::instance().fileStoreUrl;
    if (url.isEmpty() || !url.isValid() || avatar.isEmpty())
        return {};
    QString folder = url.path(QUrl::FullyEncoded);
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    // The store address may already end in the picture folder; the check keeps it from being added
    // twice.
    if (!folder.endsWith(QLatin1String("employee-pictures/")))
        folder += QLatin1String("employee-pictures/");
    // Encoding the name also turns a slash into %2F, so it stays one path segment. The path is
    // already encoded here, and TolerantMode keeps those sequences, where DecodedMode would encode
    // the percent signs again.
    url.setPath(folder + QString::fromLatin1(QUrl::toPercentEncoding(avatar)), QUrl::TolerantMode);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

// Meant to run once per screen: each call adds another page to m_pages and points m_content and
// m_avatar at the new widgets.
void ProfileScreen::buildContent()
{
    // A default User stands in when none was read, so the code below only has to deal with single
    // missing fields.
    const User user = m_user.value_or(User{});

    auto *scroll = new QScrollArea(m_pages);
    scroll->setObjectName(QStringLiteral("profileScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; the scroll area takes ownership in setWidget below, once the
    // layout is filled.
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("profileContent"));
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(32, 28, 32, 32);
    column->setSpacing(20);

    // 1. Header.
    auto *header = new QWidget(m_content);
    header->setObjectName(QStringLiteral("profileHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(28, 24, 28, 24);
    headerLayout->setSpacing(28);
    m_avatar = new ProfileAvatar(header);
    headerLayout->addWidget(m_avatar, 0, Qt::AlignVCenter);
    auto *who = new QVBoxLayout;
    who->setSpacing(6);
    const QString name = (user.firstName.value_or(QString()) + QLatin1Char(' ') + user.lastName.value_or(QString()));
    who->addStretch(1);
    who->addWidget(label(name, QStringLiteral("profileName"), header));
    who->addWidget(label(orFallback(user.jobTitle, QStringLiteral("Employee")), QStringLiteral("profileJobTitle"), header));
    auto *badges = new QHBoxLayout;
    badges->setSpacing(8);
    auto *role = label(orFallback(user.role, QStringLiteral("User")), QStringLiteral("profileRole"), header);
    role->setProperty("role", QStringLiteral("profileBadge"));
    auto *department = label(QStringLiteral("Department: ") + orFallback(user.department, QStringLiteral("N/A")),
                             QStringLiteral("profileDepartment"), header);
    department->setProperty("role", QStringLiteral("profileBadge"));
    badges->addWidget(role);
    badges->addWidget(department);
    badges->addStretch(1);
    who->addLayout(badges);
    who->addWidget(label(orFallback(user.company, QStringLiteral("Company")), QStringLiteral("profileCompany"), header));
    who->addStretch(1);
    headerLayout->addLayout(who, 1);
    column->addWidget(header);

    // 2. Details.
    const QString na = QStringLiteral("N/A");
    auto *cards = new QHBoxLayout;
    cards->setSpacing(20);
    auto *personal = new InfoCard(QStringLiteral("Personal Information"), QStringLiteral("profilePersonalCard"), m_content);
    personal->addLine(QStringLiteral("person_outline"), QStringLiteral("Username"), orFallback(user.username, na), QStringLiteral("profileUsername"));
    personal->addLine(QStringLiteral("email"), QStringLiteral("Email"), orFallback(user.email, na), QStringLiteral("profileEmail"));
    personal->addLine(QStringLiteral("phone"), QStringLiteral("Phone"), orFallback(user.phoneNumber, na), QStringLiteral("profilePhone"));
    personal->addLine(QStringLiteral("badge"), QStringLiteral("Employee ID"), user.pid ? user.pid->toString() : na, QStringLiteral("profileEmployeeId"));
    personal->finish();
    auto *company = new InfoCard(QStringLiteral("Company Information"), QStringLiteral("profileCompanyCard"), m_content);
    company->addLine(QStringLiteral("business"), QStringLiteral("Company"), orFallback(user.company, na), QStringLiteral("profileCompanyName"));
    company->addLine(QStringLiteral("tag"), QStringLiteral("Company Code"), orFallback(user.companyCode, na), QStringLiteral("profileCompanyCode"));
    company->addLine(QStringLiteral("apartment"), QStringLiteral("Department"), orFallback(user.department, na), QStringLiteral("profileDepartmentValue"));
    company->addLine(QStringLiteral("location_on"), QStringLiteral("Site Location"), orFallback(user.siteLocation, na), QStringLiteral("profileSiteLocation"));
    company->finish();
    cards->addWidget(personal, 1);
    cards->addWidget(company, 1);
    column->addLayout(cards);

    // This tests presence, not content: one field that is set brings up the card, and a set but
    // empty field still gets its line, unlike the values passed through orFallback.
    if (user.driverCode || user.driverLicenseNumber || user.portPass) {
        auto *driver = new InfoCard(QStringLiteral("Driver Information"), QStringLiteral("profileDriverCard"), m_content);
        if (user.driverCode)
            driver->addLine(QStringLiteral("local_shipping"), QStringLiteral("Driver Code"), *user.driverCode, QStringLiteral("profileDriverCode"));
        if (user.driverLicenseNumber)
            driver->addLine(QStringLiteral("credit_card"), QStringLiteral("License Number"), *user.driverLicenseNumber, QStringLiteral("profileLicenseNumber"));
        if (user.portPass)
            driver->addLine(QStringLiteral("verified_user"), QStringLiteral("Port Pass"), *user.portPass, QStringLiteral("profilePortPass"));
        driver->finish();
        column->addWidget(driver);
    }

    // 3. Sign-out block.
    auto *signOut = new QWidget(m_content);
    signOut->setObjectName(QStringLiteral("profileSignOutBlock"));
    signOut->setAttribute(Qt::WA_StyledBackground);
    auto *signOutLayout = new QVBoxLayout(signOut);
    signOutLayout->setContentsMargins(28, 22, 28, 24);
    signOutLayout->setSpacing(6);
    auto *signOutIcon = new QLabel(QStringLiteral("logout"), signOut);
    signOutIcon->setObjectName(QStringLiteral("profileSignOutIcon"));
    signOutIcon->setFont(theme::iconFont(30));
    signOutIcon->setAlignment(Qt::AlignCenter);
    signOutLayout->addWidget(signOutIcon, 0, Qt::AlignHCenter);
    auto *ready = label(QStringLiteral("Ready to Sign Out?"), QStringLiteral("profileSignOutTitle"), signOut);
    ready->setAlignment(Qt::AlignCenter);
    signOutLayout->addWidget(ready);
    auto *secure = label(QStringLiteral("Your session will be ended securely"), QStringLiteral("profileSignOutText"), signOut);
    secure->setAlignment(Qt::AlignCenter);
    signOutLayout->addWidget(secure);
    signOutLayout->addSpacing(12);
    auto *button = new QPushButton(QStringLiteral("Sign Out"), signOut);
    button->setObjectName(QStringLiteral("signOutButton"));
    button->setFixedHeight(60);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this] { _showLogoutDialog(); });
    signOutLayout->addWidget(button);
    column->addWidget(signOut);
    column->addStretch(1);

    scroll->setWidget(m_content);
    m_pages->addWidget(scroll);
    m_pages->setCurrentWidget(scroll);

    const QString avatar = user.avatar.value_or(QString());
    if (avatar.isEmpty()) {
        m_avatar->showDefault();
    } else {
        // The size is not known yet, so the arc spins until a progress report brings a total.
        m_avatar->showLoading(-1);
        launch(loadAvatar(employeePictureUrl(avatar)), QStringLiteral("employee picture"));
    }
}

// The URL is taken by value so that the coroutine keeps its own copy while suspended; a reference
// could outlive the caller's temporary.
QCoro::Task<void> ProfileScreen::loadAvatar(QUrl url)
{
    // The widget can be destroyed while the download is pending. The QPointer then turns null,
    // which is why each use checks it, and nothing after the co_await touches the screen itself.
    QPointer<ProfileAvatar> avatar(m_avatar);
    try {
        // A named callback: GCC 12 destroys temporaries of a co_await
        // expression twice.
        pictures::Progress progress = [avatar](qint64 received, qint64 total) {
            // Without a positive total there is no share to work out, and the division is skipped,
            // leaving the spinner running. With 50 of 200 bytes the fraction is 0.25.
            if (avatar && total > 0)
                avatar->showLoading(qreal(received) / qreal(total));
        };
        // Scaled down off the UI thread to what the avatar shows.
        const qreal dpr = avatar ? avatar->devicePixelRatioF() : 1.0;
        auto fetching = pictures::fetch(url, progress, QSize(kAvatarSize, kAvatarSize) * dpr);
        const QImage picture = co_await fetching;
        if (avatar)
            avatar->showPicture(picture);
    } catch (const PictureError &e) {
        // A PictureError ends here with a log line and the default glyph. Other exceptions leave
        // the coroutine and go to whoever runs the task.
        qInfo().noquote() << "Employee picture not shown:" << e.message();
        if (avatar)
            avatar->showDefault();
    }
}

// Passes on the function alone, without a screen object. _performLogout uses no members, so it
// does not depend on this screen still existing.
QPointer<OverlayDialog> ProfileScreen::_showLogoutDialog()
{
    return showSignOutDialog(&ProfileScreen::_performLogout);
}

// Standard exceptions are logged and go no further, so the task also completes normally after a
// failed logout and its caller cannot tell the difference.
QCoro::Task<void> ProfileScreen::_performLogout()
{
    try {
        // Naming the task first keeps a temporary out of the co_await expression, as with the
        // fetch in loadAvatar.
        auto signingOut = AuthController::logout();
        co_await std::move(signingOut);
    } catch (const std::exception &) {
        logFailure(std::current_exception(), QStringLiteral("Logout error"));
    }
}

} // namespace yard
