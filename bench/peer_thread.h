#pragma once

// A loopback peer run on a thread of its own, so that what it does to send
// its bytes does not count as a pause of the UI loop it is measured against.

#include <QObject>
#include <QThread>

#include <functional>

namespace yard::bench {

class PeerThread
{
public:
    PeerThread()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
    }
    ~PeerThread()
    {
        // Whatever the peer made is destroyed on its thread (run(destroy)
        // by the owner first), then the thread ends.
        m_thread.quit();
        m_thread.wait();
    }
    PeerThread(const PeerThread &) = delete;
    PeerThread &operator=(const PeerThread &) = delete;

    // Runs `work` on the peer's thread and waits for it.
    void run(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(&m_context, work, Qt::BlockingQueuedConnection);
    }

private:
    QThread m_thread;
    QObject m_context;
};

} // namespace yard::bench
