#pragma once

// The credential store itself is reached through a module of its own
// (yard_keychain), which the program loads when the store is first used: the
// keychain library and the Secret Service libraries under it (libsecret,
// GIO) are then not mapped, nor their symbols bound, while the program
// starts. This is what the module and the program share. Only types defined
// here and in Qt cross the line: no exception, no object of the program's
// own, no coroutine.

#include <QString>

#include <functional>

namespace yard {

// What one request to the credential store came to.
struct KeychainDriverOutcome
{
    enum class Kind { Done, NotFound, Failed };
    Kind kind = Kind::Done;
    // The store's own words when it failed.
    QString errorString;
    // The text read.
    QString text;
};

// The operating system's credential store as the module reaches it. Each
// call is made on one thread that runs an event loop, and `done` is called
// once, on that thread, when the store has answered.
class KeychainDriver
{
public:
    using Done = std::function<void(const KeychainDriverOutcome &)>;

    virtual ~KeychainDriver() = default;

    virtual void read(const QString &service, const QString &key, Done done) = 0;
    virtual void write(const QString &service, const QString &key, const QString &value, Done done) = 0;
    virtual void remove(const QString &service, const QString &key, Done done) = 0;
};

// The module's one entry point, a C function of this name:
//   yard::KeychainDriver *yard_keychain_driver(int version);
// It returns the module's driver (owned by the module, alive until the
// program ends), or nullptr when the module was built for another `version`.
inline constexpr char kKeychainDriverEntry[] = "yard_keychain_driver";
inline constexpr int kKeychainDriverVersion = 1;
using KeychainDriverEntry = KeychainDriver *(*)(int version);

} // namespace yard
