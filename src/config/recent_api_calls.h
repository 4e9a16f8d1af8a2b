#pragma once

#include <QString>
#include <QStringList>

namespace yard {

// The last API calls, carried by crash reports. Filled by the crash-report
// link of the clients; cleared at sign-out.
class RecentApiCalls
{
public:
    static constexpr int kCapacity = 5;
    static void add(const QString &summary);
    static QStringList all();
    static void clear();
};

} // namespace yard
