/*
 * Builds the settings once, on the first instance() call, and keeps them until reload() replaces
 * them. load() finds at most one INI file, then resolves each key in the order environment, file,
 * fallback, and converts the text to its type. Malformed list entries are dropped and bad numbers
 * fall back, while a refused API base address is emptied and its reason kept until requireUsable()
 * throws it.
 */
#include "config/settings.h"

#include "model/sites.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>

#include <memory>
#include <stdexcept>

namespace yard {

namespace {

// Empty until the first instance() call; being a local static, it is built on first use, whatever
// the start-up order of other globals.
std::unique_ptr<Settings> &current()
{
    static std::unique_ptr<Settings> s;
    return s;
}

QString iniPath()
{
    const QString name = QStringLiteral("rivodave_calvoro.ini");
    // The file beside the executable wins outright; the two files are never merged. With neither
    // present the result is empty, and load() works from the environment and fallbacks alone.
    const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    if (QFileInfo::exists(beside))
        return beside;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString user = QDir(config).filePath(QStringLiteral("Rivodave/Calvoro/") + name);
    if (QFileInfo::exists(user))
        return user;
    return QString();
}

std::vector<YardSite> parseSites(const QString &text)
{
    std::vector<YardSite> sites;
    for (const QString &entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = entry.trimmed().split(QLatin1Char(':'));
        // An entry needs exactly three parts, a code and two numbers: "A:1.5:2" is kept, while
        // "A:1.5", ":1:2" and "A:x:2" are skipped without a message. The order of the text is
        // kept.
        if (parts.size() != 3)
            continue;
        bool okLat = false;
        bool okLon = false;
        YardSite site{parts[0].trimmed(), parts[1].toDouble(&okLat), parts[2].toDouble(&okLon)};
        if (!site.code.isEmpty() && okLat && okLon)
            sites.push_back(site);
    }
    return sites;
}

} // namespace

Settings Settings::load()
{
    Settings s;
    s.sourceFile = iniPath();
    std::unique_ptr<QSettings> ini;
    if (!s.sourceFile.isEmpty())
        ini = std::make_unique<QSettings>(s.sourceFile, QSettings::IniFormat);

    auto value = [&](const char *key, const char *env, const QString &fallback = QString()) {
        // A variable that is set but empty still wins, so it can blank a key the file defines.
        if (qEnvironmentVariableIsSet(env))
            return qEnvironmentVariable(env);
        if (ini && ini->contains(QLatin1String(key)))
            return ini->value(QLatin1String(key)).toString();
        return fallback;
    };

    s.apiBaseUrl = QUrl(value("api/baseUrl", "YARD_API_BASE_URL").trimmed());
    // The check runs on the parsed address before it is emptied, so the refusal text can still
    // name what was configured.
    s.apiBaseUrlRefusal = refusalOfApiBase(s.apiBaseUrl);
    if (!s.apiBaseUrlRefusal.isEmpty())
        s.apiBaseUrl = QUrl();
    s.fileStoreUrl = QUrl(value("fileStore/url", "YARD_FILE_STORE_URL"));
    s.yardMappingUrl = QUrl(value("yardMapping/url", "YARD_YARD_MAPPING_URL"));
    s.threeDYardMapUrl = value("yardMapping/threeDUrl", "YARD_THREE_D_YARD_MAP_URL").trimmed();
    s.crashReportAddress = value("crashReport/address", "YARD_CRASH_REPORT_ADDRESS");
    // Without a setting, the company's yards in their order, at no position.
    s.sites = parseSites(value("sites/list", "YARD_SITES", sites::locationOrder().join(QStringLiteral(":0:0;")) + QStringLiteral(":0:0")));
    s.probeHosts = value("probe/hosts", "YARD_PROBE_HOSTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &h : s.probeHosts)
        h = h.trimmed();
    s.supportPhone = value("support/phone", "YARD_SUPPORT_PHONE");
    s.supportEmail = value("support/email", "YARD_SUPPORT_EMAIL");
    s.supportAddress = value("support/address", "YARD_SUPPORT_ADDRESS");
    s.defaultScaleAddress = value("scale/defaultAddress", "YARD_SCALE_DEFAULT_ADDRESS");
    const auto port = [&](const char *key, const char *env, int fallback) {
        bool ok = false;
        const int n = value(key, env).trimmed().toInt(&ok);
        // Text that is no number, or lies outside 1 to 65535, gives the fallback: "70000" for the
        // command port yields 4002.
        return ok && n > 0 && n < 65536 ? n : fallback;
    };
    s.scaleHttpPort = port("scale/httpPort", "YARD_SCALE_HTTP_PORT", 80);
    s.scaleCommandPort = port("scale/commandPort", "YARD_SCALE_COMMAND_PORT", 4002);
    s.scaleTicketPhone = value("scaleTicket/phone", "YARD_SCALE_TICKET_PHONE");
    for (const QString &entry : value("scaleTicket/addresses", "YARD_SCALE_TICKET_ADDRESSES").split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        // Splits at the first '=' only, so the address may contain more of them. "ab = Pier 1" is
        // stored under "AB"; an entry without '=' or starting with it is skipped, and a repeated
        // code keeps the last address.
        if (eq > 0)
            s.yardPostalAddresses[entry.left(eq).trimmed().toUpper()] = entry.mid(eq + 1).trimmed();
    }
    s.overridePassword = value("dashboard/overridePassword", "YARD_OVERRIDE_PASSWORD");
    s.resinInspectionFormUrl = value("inspection/resinFormUrl", "YARD_RESIN_FORM_URL");
    s.companyWebAddress = value("print/companyWebAddress", "YARD_COMPANY_WEB_ADDRESS");
    s.storeFile = value("store/file", "YARD_STORE_FILE",
                        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                            .filePath(QStringLiteral("store.json")));
    s.keychainService = value("keychain/service", "YARD_KEYCHAIN_SERVICE", QStringLiteral("Rivodave Calvoro"));
    s.tlsCaFile = value("tls/caFile", "YARD_TLS_CA_FILE");
    bool okMaxReply = false;
    s.maxReplyBytes = value("api/maxReplyBytes", "YARD_API_MAX_REPLY_BYTES").trimmed().toLongLong(&okMaxReply);
    // An unset, unreadable, zero or negative limit becomes the default, so the limit is always
    // positive.
    if (!okMaxReply || s.maxReplyBytes <= 0)
        s.maxReplyBytes = kDefaultMaxReplyBytes;
    return s;
}

const Settings &Settings::instance()
{
    auto &s = current();
    if (!s)
        s = std::make_unique<Settings>(load());
    return *s;
}

void Settings::reload()
{
    // Destroys the previous object, so a reference obtained from instance() must not be kept
    // across this call.
    current() = std::make_unique<Settings>(load());
}

QString Settings::refusalOfApiBase(const QUrl &url)
{
    // An unset address is not a refusal, so requireUsable() passes with an empty apiBaseUrl.
    if (url.isEmpty())
        return QString();
    const QString scheme = url.scheme().toLower();
    const QString host = url.host();
    // Null unless the host is a literal IP address, which is why "localhost" is compared by name.
    const QHostAddress address(host);
    const bool loopback = host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0
                          || (!address.isNull() && address.isLoopback());
    if (url.isValid() && !host.isEmpty()
        && (scheme == QLatin1String("https") || (scheme == QLatin1String("http") && loopback)))
        return QString();
    return QStringLiteral("The setting api/baseUrl (YARD_API_BASE_URL) must be an https address; plain http is "
                          "accepted only on this computer's loopback address. Refused: %1")
        .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment));
}

void Settings::requireUsable() const
{
    if (!apiBaseUrlRefusal.isEmpty())
        throw std::runtime_error(apiBaseUrlRefusal.toStdString());
}

QUrl Settings::apiUrl(const QString &path) const
{
    QUrl url = apiBaseUrl;
    QString base = url.path();
    // Trailing slashes go because `path` brings its own leading one: a base path "/v1/" with
    // "/Auth/Login" gives "/v1/Auth/Login".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    url.setPath(base + path);
    return url;
}

} // namespace yard
