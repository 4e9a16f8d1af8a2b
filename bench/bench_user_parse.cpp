// Reading a sign-in sized reply of 10,000 users into records, against the
// bare parse of the same bytes. Target: records cost at most 1.5x the parse.
#include "model/profile/user.h"
#include "utils/json_values.h"

#include "ratio_reporter.h"
#include "platform/process_setup.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

using namespace yard;

namespace {

QByteArray makeReply(int users)
{
    // The buffer is reserved up front because one user takes somewhat under 1100 bytes, so 10,000
    // users ask for 11,000,000 bytes once and the appends below need not regrow it.
    QByteArray out;
    out.reserve(users * 1100);
    out += R"({"success":true,"totalCount":)" + QByteArray::number(users) + R"(,"data":[)";
    for (int i = 0; i < users; ++i) {
        // The comma goes before each record except the first, since JSON allows none after the
        // last. With 0 users the array is empty and the reply still parses.
        if (i)
            out += ',';
        // The loop index is worked into the ids, names and contact fields, so records differ: user
        // 7 gets the number 7 as pid and "operator.7" as username.
        const QByteArray n = QByteArray::number(i);
        out += R"({"id":"3f0c2a9e-)" + n + R"(-4b8e-9d7a-1c2b3d4e5f60","pid":)" + n
               + R"(,"username":"operator.)" + n + R"(","firstName":"Dana)" + n
               + R"(","lastName":"Reyes-Montgomery","email":"operator.)" + n
               + R"(@eastpier.yard.example","phoneNumber":"+1 (555) 010-)" + n
               + R"(","role":"Operator","jobTitle":"Senior Yard Operator, Transload and Rail",)"
                 R"("department":"Operations - East Pier Rail and Container Yard","company":"Rivodave Logistics Incorporated",)"
                 R"("companyId":"9a8b7c6d-5e4f-3a2b-1c0d-)" + n + R"(","companyCode":"RLI-EAST","punchType":"CLOCK_IN",)"
                 R"("siteLocation":"EASTPIER","avatar":"employees/operator.)" + n + R"(.portrait.png",)"
                 R"("driverCode":null,"driverLicenseNumber":null,"portPass":"PP-)" + n
               + R"(","deviceName":"YARD-TABLET-)" + n + R"(","ability":[)"
                 R"({"action":"manage","subject":"all"},{"action":"read","subject":"Equipment"},)"
                 R"({"action":"create","subject":"Transaction"},{"action":"update","subject":"Inspection"},)"
                 R"({"action":"read","subject":"Schedule"},{"action":"print","subject":"PalletTag"}]})";
    }
    out += "]}";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    yard::prepareProcess(); // as the application does at start
    const QByteArray reply = makeReply(10000);
    std::printf("reply size: %.1f MB, 10000 users\n", reply.size() / 1e6);
    // The reader parses the bytes itself before making the users, so its time holds the parse as
    // well as the records and can be set against the bare parse. DoNotOptimize keeps the compiler
    // from dropping a list that nothing else uses.
    return runParseRatio(argc, argv, reply, "BM_ParseIntoUsers", "users", [](const QByteArray &bytes) {
        const auto v = json::parse(bytes);
        auto users = json::list<User>(v.get_object(), "data", &User::fromJson);
        benchmark::DoNotOptimize(users);
    });
}
