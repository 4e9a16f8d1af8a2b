#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <map>
#include <vector>

namespace yard {

struct YardSite
{
    QString code;
    double latitude = 0;
    double longitude = 0;
};

// Installation settings: one INI file ("rivodave_calvoro.ini") beside the
// The largest reply an API client reads unless told otherwise (64 MB).
inline constexpr qint64 kDefaultMaxReplyBytes = 64LL * 1024 * 1024;

// executable or in the user's config directory, every key overridable by an
// environment variable (YARD_API_BASE_URL for api/baseUrl, ...).
class Settings
{
public:
    static const Settings &instance();
    // Re-reads the file and the environment (tests change the environment).
    static void reload();

    QUrl apiBaseUrl;            // api/baseUrl
    QUrl fileStoreUrl;          // fileStore/url
    QUrl yardMappingUrl;        // yardMapping/url
    QString threeDYardMapUrl;   // yardMapping/threeDUrl: the live 3D yard map page, opened in the browser (off: empty)
    QString crashReportAddress; // crashReport/address
    std::vector<YardSite> sites; // sites/list "CODE:lat:lon;..."
    QStringList probeHosts;     // probe/hosts
    QString supportPhone;       // support/phone
    QString supportEmail;       // support/email
    QString supportAddress;     // support/address
    QString defaultScaleAddress; // scale/defaultAddress
    int scaleHttpPort = 80;     // scale/httpPort: the weight indicators' status page
    int scaleCommandPort = 4002; // scale/commandPort: the weight indicators' command port
    QString scaleTicketPhone;   // scaleTicket/phone: the operating company's telephone on the ticket
    std::map<QString, QString> yardPostalAddresses; // scaleTicket/addresses "CODE=address|..."
    QString overridePassword;   // dashboard/overridePassword
    QString resinInspectionFormUrl; // inspection/resinFormUrl: the special-inspection web form
    QString companyWebAddress;  // print/companyWebAddress: printed on standard pallet tags
    QString storeFile;          // store/file
    QString keychainService;    // keychain/service
    qint64 maxReplyBytes = 0;   // api/maxReplyBytes: the largest API reply read, in bytes
    QString tlsCaFile;          // tls/caFile: a PEM file of further certificate authorities to trust (off: empty)

    // Why the configured API base URL was refused (it is then left empty), or
    // empty: the token goes to it, so it must be https, or plain http on
    // this computer's loopback address.
    QString apiBaseUrlRefusal;
    // Throws a std::runtime_error with the refusal, naming the setting.
    void requireUsable() const;
    static QString refusalOfApiBase(const QUrl &url);

    // The API base URL followed by a fixed path ("/Auth/Login").
    QUrl apiUrl(const QString &path) const;
    // The file the settings were read from, or empty.
    QString sourceFile;

private:
    static Settings load();
};

} // namespace yard
