// Sign-in, token check and sign-out.

#include "standin_server.h"

#include <boost/json/array.hpp>

namespace yard::standin {

namespace {

// Compares without stopping at the first differing character.
bool sameSecret(const QString &given, const QString &expected)
{
    // Both sides are compared as UTF-8, so the sizes below count bytes and not characters.
    const QByteArray a = given.toUtf8();
    const QByteArray b = expected.toUtf8();
    // An empty expected password matches nothing, not even an empty input. The size check must
    // come before the loop, which indexes both arrays with the length of the first.
    if (b.isEmpty() || a.size() != b.size())
        return false;
    // XOR leaves set bits where two bytes differ and OR keeps them to the end. For "ab" against
    // "ac" the bytes give 0 and then 1, so the result is 1 and the texts differ.
    unsigned difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= unsigned(uchar(a.at(i)) ^ uchar(b.at(i)));
    return difference == 0;
}

// The computer's name from the device facts of the sign-in body
// ("deviceLocationIP": {"deviceInfo": ["deviceName=...", ...]}), if sent.
std::optional<QString> deviceName(const boost::json::object &body)
{
    const boost::json::value *location = body.if_contains("deviceLocationIP");
    if (!location || !location->is_object())
        return std::nullopt;
    const boost::json::value *facts = location->get_object().if_contains("deviceInfo");
    if (!facts || !facts->is_array())
        return std::nullopt;
    // Facts that are not strings are skipped, so one odd entry does not hide a name that comes
    // after it.
    for (const boost::json::value &fact : facts->get_array()) {
        if (!fact.is_string())
            continue;
        const boost::json::string &text = fact.get_string();
        const QString entry = QString::fromUtf8(text.data(), qsizetype(text.size()));
        // 11 is the length of "deviceName=". "deviceName=DOCK-4" yields "DOCK-4", while a bare
        // "deviceName=" has no name and the search goes on.
        if (entry.startsWith(QLatin1String("deviceName=")) && entry.size() > 11)
            return entry.mid(11);
    }
    return std::nullopt;
}

// A body that is not a JSON object and one that lacks either field end in the same 400, because
// both leave the optionals empty.
ServedReply login(const StandinCall &call, StandinData &data)
{
    const auto body = parseObject(call.request.body);
    const auto email = body ? textAt(*body, "email") : std::nullopt;
    const auto password = body ? textAt(*body, "password") : std::nullopt;
    if (!email || !password) {
        return jsonReply(400, boost::json::object{
                                  {"success", false},
                                  {"message", "Email and password are required."},
                              });
    }
    const DemoAccount *match = nullptr;
    // The second account is optional and stands in the list as a null pointer when absent, hence
    // the check on candidate. The loop does not stop at a match, so the second account wins if
    // both share an email.
    for (const DemoAccount *candidate : {&data.account, data.secondAccount ? &*data.secondAccount : nullptr}) {
        if (candidate && email->trimmed().compare(candidate->email, Qt::CaseInsensitive) == 0)
            match = candidate;
    }
    // An unknown email and a wrong password get the same reply. Its status is 200, so a client has
    // to read "success" and not the status.
    if (!match || !sameSecret(*password, match->password)) {
        return jsonReply(200, boost::json::object{
                                  {"success", false},
                                  {"message", "Invalid email or password."},
                              });
    }

    const DemoAccount &account = *match;
    // The user data is copied, so the device name added below goes into this reply and not into
    // the account.
    boost::json::object user = account.userData;
    if (const auto name = deviceName(*body))
        user["deviceName"] = toJsonString(*name);
    // Tokens are issued for the user's "id", or for the account's email when the user data has no
    // such text.
    const auto subject = textAt(user, "id").value_or(account.email);
    const StandinTokens::Pair tokens = data.tokens.issue(subject);
    const auto text = [](const QByteArray &token) {
        return boost::json::string(token.constData(), std::size_t(token.size()));
    };
    return jsonReply(200, boost::json::object{
                              {"success", true},
                              {"message", "Login successful"},
                              {"data", boost::json::object{
                                           {"userData", std::move(user)},
                                           {"accessToken", text(tokens.accessToken)},
                                           {"refreshToken", text(tokens.refreshToken)},
                                       }},
                          });
}

// The route is registered as Public, so this handler itself turns a missing or unknown token into
// a 401 with "isValid" false.
ServedReply isValidToken(const StandinCall &call, StandinData &data)
{
    const bool valid = data.tokens.subjectOf(call.bearer).has_value();
    return jsonReply(valid ? 200 : 401, boost::json::object{
                                            {"success", valid},
                                            {"isValid", valid},
                                        });
}

ServedReply logout(const StandinCall &call, StandinData &data)
{
    data.tokens.revoke(call.bearer);
    return jsonReply(200, boost::json::object{
                              {"success", true},
                              {"messages", boost::json::array{"Logged out"}},
                          });
}

} // namespace

void addAuthRoutes(StandinServer &server)
{
    using Access = StandinServer::Access;
    server.addRoute("POST", QStringLiteral("/Auth/Login"), Access::Public, login);
    server.addRoute("GET", QStringLiteral("/Auth/IsValidToken"), Access::Public, isValidToken);
    server.addRoute("GET", QStringLiteral("/Auth/Logout"), Access::SignedIn, logout);
}

} // namespace yard::standin
