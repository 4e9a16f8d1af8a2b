#include "app/system_fonts_ahead.h"

#include "platform/tricks.h"

#include <QLibrary>
#include <QThread>

#include <utility>

namespace yard {

namespace {

// fontconfig's own start: loads its configuration and font list once for the
// process. It is safe from any thread, and the platform's font database finds
// it done.
void readFontConfiguration()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_ANDROID)
    // The library the platform's font database already links, so this maps
    // nothing new; where it is missing there is nothing to read ahead.
    using Init = int (*)();
    if (const auto init = reinterpret_cast<Init>(QLibrary::resolve(QStringLiteral("fontconfig"), 1, "FcInit")))
        init();
#endif
}

} // namespace

SystemFontsAhead::SystemFontsAhead()
{
    // Switched off, the work handed over is done by wait(), on its caller's
    // thread, and the configuration is read where Qt first needs it.
    if (!tricks::isOn(tricks::Trick::FontsAhead))
        return;
    // Qt takes the first thread that uses it for its main thread: this one
    // is, before the reader starts and looks up the library through Qt.
    QThread::currentThread();
    m_reader = std::thread([next = m_next.get_future()]() mutable {
        readFontConfiguration();
        if (const std::function<void()> work = next.get())
            work();
    });
}

SystemFontsAhead::~SystemFontsAhead()
{
    wait();
}

void SystemFontsAhead::then(std::function<void()> work)
{
    if (m_handedOver)
        return;
    m_handedOver = true;
    if (m_reader.joinable())
        m_next.set_value(std::move(work));
    else
        m_here = std::move(work);
}

void SystemFontsAhead::wait()
{
    then(nullptr);
    if (m_reader.joinable())
        m_reader.join();
    if (const std::function<void()> work = std::exchange(m_here, nullptr))
        work();
}

} // namespace yard
