#include "standin_data.h"

#include <boost/json/array.hpp>

namespace yard::standin {

namespace {

// The view does not own its bytes. Passing a temporary is fine as long as the JSON value copies
// the text within the same statement, as the callers here do.
boost::json::string_view sv(const QByteArray &utf8)
{
    return {utf8.constData(), std::size_t(utf8.size())};
}

// The fields both operators share, from the role on.
boost::json::object withRole(boost::json::object user, boost::json::value avatar)
{
    user["role"] = "Operator";
    user["jobTitle"] = "Yard Operator";
    user["department"] = "Yard Operations";
    user["company"] = "Rivodave Logistics";
    user["companyId"] = "b7d0e4a2-51c9-4f3e-8e26-6a1f9c3d0b85";
    user["companyCode"] = "RVL";
    user["punchType"] = "Shift";
    user["siteLocation"] = "EASTPIER";
    user["avatar"] = std::move(avatar);
    // These keys are present with a JSON null rather than left out, so the record has the same
    // shape for both operators.
    user["driverCode"] = nullptr;
    user["driverLicenseNumber"] = nullptr;
    user["portPass"] = nullptr;
    user["deviceName"] = nullptr;
    boost::json::array ability;
    ability.push_back(boost::json::object{{"action", "manage"}, {"subject", "all"}});
    user["ability"] = std::move(ability);
    return user;
}

// The user record in the order the client reads and writes it.
boost::json::object operatorRecord(const QString &email)
{
    boost::json::object user;
    user["id"] = "3f6b2c1e-8a4d-4e7b-9c15-0d2a7e9b4f61";
    user["pid"] = 1042;
    user["username"] = "dana.reyes";
    user["firstName"] = "Dana";
    user["lastName"] = "Reyes";
    user["email"] = sv(email.toUtf8());
    user["phoneNumber"] = "+1 555 0142";
    return withRole(std::move(user), "dana.reyes.png");
}

// The second operator: another person of the same shift, without a picture.
boost::json::object secondOperatorRecord(const QString &email)
{
    boost::json::object user;
    user["id"] = "8c2e5a17-3b9f-4d60-a4e1-7f0b6d2c9e38";
    user["pid"] = 1057;
    user["username"] = "sam.okafor";
    user["firstName"] = "Sam";
    user["lastName"] = "Okafor";
    user["email"] = sv(email.toUtf8());
    user["phoneNumber"] = "+1 555 0157";
    return withRole(std::move(user), nullptr);
}

} // namespace

// The sign-in name doubles as the email in the user record. Building the token store also reads
// the session file, so sessions of an earlier run are already known when this returns.
StandinData StandinData::seeded(const QString &demoUser, const QString &demoPassword,
                                std::chrono::seconds tokenLifetime, const QString &secondUser,
                                const QString &secondPassword, const QString &sessionFile)
{
    StandinData data{
        {StandinYard{QStringLiteral("EASTPIER"), QStringLiteral("East Pier")}},
        DemoAccount{demoUser, demoPassword, operatorRecord(demoUser)},
        std::nullopt,
        StandinTokens(tokenLifetime, sessionFile),
    };
    // The password alone decides: a second user name without a password adds no account.
    if (!secondPassword.isEmpty())
        data.secondAccount = DemoAccount{secondUser, secondPassword, secondOperatorRecord(secondUser)};
    return data;
}

// The serial is padded to six digits, so 123 becomes 000123; a longer one is not cut. For CSQU and
// 305438 the weighted sum is 6185, which leaves 3 when divided by 11, giving CSQU3054383.
QString containerNumber(const char *owner, int serial)
{
    const QString base = QString::fromLatin1(owner) + QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0'));
    int sum = 0;
    for (int i = 0; i < base.size(); ++i) {
        const QChar c = base.at(i);
        int value = 0;
        if (c.isDigit()) {
            value = c.digitValue();
        } else {
            // A is 10; values that are multiples of 11 are skipped.
            value = 10;
            // Counts up from A one letter at a time: B would be 11 and becomes 12, K is 21, and L
            // steps over 22 to 23.
            for (ushort l = u'A'; l < c.unicode(); ++l) {
                ++value;
                if (value % 11 == 0)
                    ++value;
            }
        }
        // The shift weights each position by a power of two, from 1 for the first letter to 512
        // for the last digit.
        sum += value << i;
    }
    // A remainder of 10 does not fit one digit and becomes 0 through the second modulo.
    return base + QString::number(sum % 11 % 10);
}

} // namespace yard::standin
