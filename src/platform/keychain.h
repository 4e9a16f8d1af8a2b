#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <stdexcept>

namespace yard {

class KeychainError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The operating system's credential store (Windows Credential Manager,
// Secret Service on Linux), under the service name of the settings.
namespace keychain {

// Every call throws KeychainError when the store cannot be reached, or when
// the module that reaches it (platform/keychain_driver.h), loaded at the
// first call, cannot be loaded.
//
// None when the key holds nothing.
QCoro::Task<std::optional<QString>> read(QString service, QString key);
QCoro::Task<void> write(QString service, QString key, QString value);
// Removing a key that holds nothing is not an error.
QCoro::Task<void> remove(QString service, QString key);

// From now on, removals fail as they do when the credential store refuses
// them (a locked or broken Secret Service), which no store on a test machine
// does on request. Reads and writes go on as before. For tests.
void setRemovalRefused(bool refused);

} // namespace keychain
} // namespace yard
