#pragma once

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace rlottie {
class Animation;
}

namespace yard {

// Plays a vector animation stored as JSON, fitted inside the widget, looping.
class LottieView : public QWidget
{
    Q_OBJECT
public:
    explicit LottieView(const QString &resourcePath, QWidget *parent = nullptr);
    ~LottieView() override;

    bool isLoaded() const { return bool(m_animation); }
    int frameCount() const;
    int currentFrame() const { return m_frame; }
    // Draws frame `frame` now (wrapping past the end).
    void showFrame(int frame);
    QImage currentImage() const { return m_image; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    std::unique_ptr<rlottie::Animation> m_animation;
    QTimer m_tick;
    QImage m_image;
    int m_frame = 0;
};

// The empty state: the no-data animation in a 200 by 200 box and the hint.
class NoDataAnimation : public QWidget
{
    Q_OBJECT
public:
    explicit NoDataAnimation(QWidget *parent = nullptr);
    LottieView *animation() const { return m_animation; }

    static QString message();

private:
    LottieView *m_animation = nullptr;
};

inline constexpr QLatin1String noDataAnimationPath{":/assets/animation/no_data.json"};

QWidget *noDataAnimation();

// What a list shows in place of its cards: the no-data animation when
// `failure` is empty, else the failure with the pull-down hint in a label
// named `failureName`.
QWidget *emptyOrFailure(const QString &failure, const QString &failureName);
// The failure text with the pull-down hint, as emptyOrFailure's label shows it.
QString failureWithPullDownHint(const QString &failure);

} // namespace yard
