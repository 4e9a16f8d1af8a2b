/*
 * Shows a running picture upload as a modal card and switches it to a success or failure result
 * when the upload completes. The constructor builds the widgets of both states once, subscribes to
 * five bindable properties of the upload's progress and draws the first state. From then on, a
 * change to one of those properties leads to redraw(), which reads the progress afresh and sets
 * texts, colours and visibility. The upload belongs to the caller and is held through QPointers,
 * so the card and its bar stop reading it once it is gone.
 */
#include "widgets/yard/yard_upload_progress_dialog.h"

#include "controller/yard/yard_picture_upload.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

namespace {

// The colour of the upload's state: brand red while it runs, then green or red.
QColor uploadStateColour(const YardUploadProgress &progress)
{
    // The order of the tests matters: success is looked at only after completion, so an upload
    // still under way is drawn in the running colour whatever success holds.
    if (!progress.completed.value())
        return theme::accentRed;
    return progress.success.value() ? theme::buttonSuccess : theme::accentRed;
}

// The bar of the share done, in the state's colour over a light track.
class UploadBar : public QWidget
{
public:
    // Paints straight from the upload and has no subscription of its own. It repaints on progress
    // because the dialog's redraw() calls update() on it.
    UploadBar(YardPictureUpload &work, QWidget *parent)
        : QWidget(parent)
        , m_work(&work)
    {
        setObjectName(QStringLiteral("uploadProgressBar"));
        setFixedHeight(8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        QPainterPath track;
        track.addRoundedRect(QRectF(rect()), 4, 4);
        p.fillPath(track, theme::grey200);
        // Without the upload the empty track stays, as no share can be read any more.
        if (!m_work)
            return;
        const double share = m_work->progress.fraction();
        if (share <= 0)
            return;
        QPainterPath done;
        // The filled part is measured from the left edge of the current width. The card is 400
        // wide with margins of 28 on both sides, which leaves a bar of 344, so a share of 0.25
        // fills 86 pixels.
        done.addRoundedRect(QRectF(0, 0, width() * share, height()), 4, 4);
        p.fillPath(done, uploadStateColour(m_work->progress));
    }

private:
    QPointer<YardPictureUpload> m_work;
};

} // namespace

// The upload must be alive during construction, because its progress is read and subscribed to
// here. The close callback may be empty; the button then does nothing.
YardUploadProgressDialog::YardUploadProgressDialog(YardPictureUpload &work, std::function<void()> onClose,
                                                   QWidget *parent)
    : OverlayCard(parent)
    , m_work(&work)
    , m_onClose(std::move(onClose))
{
    setObjectName(QStringLiteral("uploadProgressDialog"));
    setFill(theme::white);
    setRadius(20);
    setShadow(theme::softShadow, 8, 24);
    setFixedWidth(400);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 24);
    column->setSpacing(14);

    m_iconCircle = new TappableBox(this);
    // Half of the fixed side of 72, which turns the box into a circle. The two values have to
    // change together.
    m_iconCircle->setRadius(36);
    m_iconCircle->setObjectName(QStringLiteral("uploadIconCircle"));
    m_iconCircle->setFixedSize(72, 72);
    auto *iconStack = new QHBoxLayout(m_iconCircle);
    iconStack->setContentsMargins(0, 0, 0, 0);
    auto *spinner = new CircularProgress(m_iconCircle, 28);
    spinner->setObjectName(QStringLiteral("uploadSpinner"));
    spinner->setColour(theme::accentRed);
    spinner->setFixedSize(36, 36);
    m_spinner = spinner;
    // Spinner, done icon and failed icon share this one layout. redraw() leaves exactly one of
    // them visible, so that one sits in the centre.
    iconStack->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_doneIcon = new GlyphLabel(QStringLiteral("check_circle"), theme::buttonSuccess, 44, m_iconCircle);
    m_doneIcon->setObjectName(QStringLiteral("uploadDoneIcon"));
    iconStack->addWidget(m_doneIcon, 0, Qt::AlignCenter);
    m_failedIcon = new GlyphLabel(QStringLiteral("error"), theme::accentRed, 44, m_iconCircle);
    m_failedIcon->setObjectName(QStringLiteral("uploadFailedIcon"));
    iconStack->addWidget(m_failedIcon, 0, Qt::AlignCenter);
    column->addWidget(m_iconCircle, 0, Qt::AlignHCenter);

    // The title, status and counter start out empty and get their first text from the redraw()
    // that ends the constructor.
    m_title = theme::textLabel(QString(), theme::TextStyle::title, theme::textNearBlack,
                               QStringLiteral("uploadTitle"), this);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);

    m_bar = new UploadBar(work, this);
    column->addWidget(m_bar);

    m_status = theme::textLabel(QString(), theme::TextStyle::body, theme::textSecondary,
                                QStringLiteral("uploadStatus"), this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    column->addWidget(m_status);

    m_counter = theme::textLabel(QString(), theme::TextStyle::bodyStrong, theme::textNearBlack,
                                 QStringLiteral("uploadCounter"), this);
    m_counter->setAlignment(Qt::AlignCenter);
    column->addWidget(m_counter);

    m_wait = theme::textLabel(QStringLiteral("Please wait..."), theme::TextStyle::detail, theme::textSecondary,
                              QStringLiteral("uploadWait"), this);
    m_wait->setAlignment(Qt::AlignCenter);
    column->addWidget(m_wait);

    m_close = new TappableBox(this);
    m_close->setObjectName(QStringLiteral("uploadClose"));
    m_close->setFixedHeight(48);
    m_close->setRadius(10);
    m_close->setCursor(Qt::PointingHandCursor);
    auto *closeRow = new QHBoxLayout(m_close);
    closeRow->setContentsMargins(16, 0, 16, 0);
    closeRow->setSpacing(8);
    closeRow->addStretch(1);
    m_closeDoneIcon = new GlyphLabel(QStringLiteral("check"), theme::white, 20, m_close);
    closeRow->addWidget(m_closeDoneIcon);
    m_closeFailedIcon = new GlyphLabel(QStringLiteral("close"), theme::white, 20, m_close);
    closeRow->addWidget(m_closeFailedIcon);
    closeRow->addWidget(theme::textLabel(QStringLiteral("Close"), theme::TextStyle::bodyStrong, theme::white,
                                         QStringLiteral("uploadCloseText"), m_close));
    closeRow->addStretch(1);
    // The button does not close the card itself; it hands over to the owner's callback.
    m_close->setOnTap([this] {
        if (m_onClose)
            m_onClose();
    });
    column->addWidget(m_close);

    YardUploadProgress &progress = work.progress;
    // QUntypedBindable lets properties of different value types go through one loop. The returned
    // notifiers must be kept in m_watches, because a QPropertyNotifier drops its subscription when
    // destroyed.
    for (QUntypedBindable bindable : {QUntypedBindable(&progress.total), QUntypedBindable(&progress.current),
                                      QUntypedBindable(&progress.currentText), QUntypedBindable(&progress.completed),
                                      QUntypedBindable(&progress.success)})
        m_watches.push_back(bindable.addNotifier([this] { redraw(); }));
    // Notifiers report later changes, not present values, so the state at opening has to be drawn
    // by hand.
    redraw();
}

QPointer<OverlayDialog> YardUploadProgressDialog::open()
{
    // The handle is kept so that handle() can return it later; before open() it is null.
    m_handle = OverlayManager::instance().openDialog(this, /*barrierDismissible=*/false);
    return m_handle;
}

QString YardUploadProgressDialog::title() const
{
    return m_title->text();
}

QString YardUploadProgressDialog::statusText() const
{
    return m_status->text();
}

QString YardUploadProgressDialog::counterText() const
{
    return m_counter->text();
}

// Derives the whole appearance from the present values and keeps no state between calls. The
// properties may therefore change in any order, and the last notification leaves the card matching
// them.
void YardUploadProgressDialog::redraw()
{
    // Leaves the card as last drawn when the upload has been destroyed.
    if (!m_work)
        return;
    const YardUploadProgress &progress = m_work->progress;
    const bool done = progress.completed.value();
    const bool ok = progress.success.value();
    m_spinner->setVisible(!done);
    m_doneIcon->setVisible(done && ok);
    m_failedIcon->setVisible(done && !ok);
    QColor tint = uploadStateColour(progress);
    // The alpha is set on a local copy, so the theme's own colour stays opaque for the bar and the
    // icons.
    tint.setAlphaF(0.12f);
    m_iconCircle->setFill(tint);

    if (!done)
        m_title->setText(QStringLiteral("Uploading Pictures"));
    else
        m_title->setText(ok ? QStringLiteral("Upload Complete!") : QStringLiteral("Upload Failed"));

    const int total = progress.total.value();
    if (!done) {
        const QString current = progress.currentText.value();
        // An empty name means no picture has been announced yet, which gives the preparing text
        // instead of a bare prefix.
        m_status->setText(current.isEmpty() ? QStringLiteral("Preparing upload...")
                                            : QStringLiteral("Uploading: ") + current);
    } else if (ok) {
        m_status->setText(QStringLiteral("All ") + QString::number(total)
                          + QStringLiteral(" pictures uploaded successfully!"));
    } else {
        m_status->setText(QStringLiteral("Some pictures failed to upload. Please try again. "));
    }
    // With current 3 and total 5 this reads "3 / 5".
    m_counter->setText(QString::number(progress.current.value()) + QStringLiteral(" / ") + QString::number(total));

    m_wait->setVisible(!done);
    m_close->setVisible(done);
    // During the upload the button is hidden, so the look chosen here shows only after completion,
    // when ok is the final result.
    if (ok)
        m_close->setFillGradient(theme::buttonSuccess, theme::success);
    else
        m_close->setFillGradient(theme::accentRed, theme::actionRedDark);
    m_closeDoneIcon->setVisible(ok);
    m_closeFailedIcon->setVisible(!ok);
    m_bar->update();
}

} // namespace yard
