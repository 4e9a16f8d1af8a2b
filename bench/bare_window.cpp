// The yardstick of bench_startup: a bare Qt Widgets program that links
// nothing of ours. A QApplication and an empty 1280 x 800 window; once its
// first paint is flushed (the next turn of the event loop) it prints
// "first frame <ms since main>" and quits, as the application does with
// YARD_STARTUP_TRACE=exit.
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class BareWindow : public QWidget
{
public:
    explicit BareWindow(const QElapsedTimer &sinceMain)
        : m_sinceMain(sinceMain)
    {
    }

protected:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QTimer::singleShot(0, this, [this] {
                std::printf("first frame %lld\n", static_cast<long long>(m_sinceMain.elapsed()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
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
