// The yardstick of bench_startup: a bare Qt Widgets program that links
// nothing of ours. A QApplication and an empty 1280 x 800 window; once its
// first paint is flushed it prints "first frame <ms since main>" and quits,
// as the application does with YARD_STARTUP_TRACE=exit: the paint is flushed
// before the event that painted it returns, and the report is posted then,
// ahead of anything else waiting.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include <cstdio>

namespace {

class BareWindow : public QWidget
{
public:
    static constexpr QEvent::Type kFlushed = QEvent::Type(QEvent::User + 2);

    explicit BareWindow(const QElapsedTimer &sinceMain)
        : m_sinceMain(sinceMain)
    {
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QCoreApplication::postEvent(this, new QEvent(kFlushed), Qt::HighEventPriority);
        } else if (e->type() == kFlushed) {
            std::printf("first frame %lld\n", static_cast<long long>(m_sinceMain.elapsed()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
            return true;
        }
        return QWidget::event(e);
    }

private:
    const QElapsedTimer &m_sinceMain;
    bool m_painted = false;
};

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    QApplication app(argc, argv);
    BareWindow window(sinceMain);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
