#pragma once

#include <QWidget>

#include <QList>
#include <QRect>

#include <functional>
#include <optional>

class QLabel;
class QTimer;
class QVariantAnimation;

namespace yard {

// Set to true on a widget that a bar must never cover (the Dashboard's info
// bar); a bar that would cover one shows just below it.
inline constexpr char kKeepClearOfSnackbars[] = "keepClearOfSnackbars";

// A floating bar at the top of the window (or, for a transient notice
// that the Parts place there, at its bottom): an icon, a title and a
// message. OverlayManager queues the bars and shows one at a time; each
// slides in from its edge, stays for the manager's duration (or its own
// shorter stay), slides out and is gone.
class Snackbar : public QWidget
{
    Q_OBJECT
public:
    enum class Kind { Success, Warning, Loading, Error };
    enum class Edge { Top, Bottom };

    Snackbar(Kind kind, const QString &title, const QString &message, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    // The edge of the window the bar shows at; the top unless set before it
    // is queued.
    Edge edge() const { return m_edge; }
    void setEdge(Edge edge) { m_edge = edge; }
    QString title() const;
    QString message() const;
    // Shown and not yet leaving.
    bool isPresented() const { return m_presented && !m_leaving; }
    // How far the bar has slid in: 0 out of sight above the window, 1 in its
    // place.
    qreal reveal() const { return m_reveal; }

    // A bar that stays less than the manager's duration (3 s where a
    // screen asks for it); none: the manager's duration.
    void setStayMs(int ms) { m_stayMs = ms; }
    std::optional<int> stayMs() const { return m_stayMs; }
    // How long the bar stays once shown; 0 before it is shown.
    int presentedMs() const { return m_presentedMs; }

    // Slides in and starts the stay; called by the manager.
    void present(int durationMs);
    // Slides out; finished() follows.
    void dismiss();
    // What the bar keeps clear of on its window, in the window's
    // coordinates; the manager gives it as it queues the bar.
    void setKeepClear(std::function<QList<QRect>(const QWidget *window)> keepClear)
    {
        m_keepClear = std::move(keepClear);
    }
    // Places the bar at the top centre of its window, or just below what
    // it keeps clear of there (at the bottom centre for a bottom bar),
    // always wholly inside the window.
    void relayout();

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setReveal(qreal reveal);

    Kind m_kind;
    Edge m_edge = Edge::Top;
    QLabel *m_title = nullptr;
    QLabel *m_message = nullptr;
    QTimer *m_stay = nullptr;
    QVariantAnimation *m_slide = nullptr;
    qreal m_reveal = 0;
    bool m_presented = false;
    bool m_leaving = false;
    std::optional<int> m_stayMs;
    std::function<QList<QRect>(const QWidget *window)> m_keepClear;
    int m_presentedMs = 0;
};

} // namespace yard
