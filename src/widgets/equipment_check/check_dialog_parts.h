#pragma once

#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QDateTime>
#include <QPixmap>
#include <QPointer>
#include <QPropertyNotifier>
#include <QString>
#include <QWidget>

#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;
class QStackedLayout;
class QCalendarWidget;
class QTimeEdit;

namespace yard {

class AnimatedButton;

// The parts the inspection and picture dialogs share.

// A bold text label (server text never goes here).
QLabel *checkBoldLabel(const QString &text, const char *objectName, QWidget *parent = nullptr,
                       theme::TextStyle style = theme::TextStyle::leadStrong);
// A thin grey line.
QWidget *checkDivider(QWidget *parent = nullptr);
// The dialog's title in bold (cut with an ellipsis when too long) and the
// red close cross at its right, which runs `onClose`.
QWidget *checkTitleRow(const QString &title, std::function<void()> onClose, QWidget *parent = nullptr);
// Lays `content` out in the dialogs' column: their margins and spacing.
QVBoxLayout *checkContentColumn(QWidget *content);
// A row of the "Eq No." and "Yard Location" (the current location, redrawn
// when it changes) columns; the dialog adds what follows them.
QHBoxLayout *checkEquipmentFacts(const QString &equipmentNumber);
// A full-width action button with a two-colour gradient.
AnimatedButton *checkActionButton(const QString &label, const QColor &from, const QColor &to, const char *objectName,
                                  QWidget *parent = nullptr);

// The card of the inspection dialogs: white, rounded, its content scrolling
// when taller than the window, `fraction` of the window's width.
class CheckDialogCard : public OverlayCard
{
    Q_OBJECT
public:
    CheckDialogCard(const char *objectName, qreal fraction, QWidget *parent = nullptr);
    // The widget the dialog lays its content out in.
    QWidget *content() const { return m_content; }
    QPointer<OverlayDialog> handle() const { return m_handle; }
    // Whether a cancelled pick in its picture box keeps the picture that was
    // shown (the yard details' dialogs); otherwise the box is left empty.
    void setKeepsPictureOnCancel(bool keeps) { m_keepsPictureOnCancel = keeps; }
    bool keepsPictureOnCancel() const { return m_keepsPictureOnCancel; }
    // Opens the card as a modal dialog that a tap outside closes.
    QPointer<OverlayDialog> open();
    void close();

private:
    QWidget *m_content = nullptr;
    qreal m_fraction;
    QPointer<OverlayDialog> m_handle;
    bool m_keepsPictureOnCancel = false;
};

// The inspection date as "Date & Time" over its value chip; a tap picks a
// new date and time. Follows the controller's inspection date.
class InspectionDateColumn : public QWidget
{
    Q_OBJECT
public:
    explicit InspectionDateColumn(const QString &label, QWidget *parent = nullptr);
    QString shownText() const;

private:
    void rebuild();
    QString m_label;
    QHBoxLayout *m_row = nullptr;
    QPropertyNotifier m_date;
};

// The date shown by "Date and Time" in a full-width grey box; a tap picks.
class InspectionDateBox : public TappableBox
{
    Q_OBJECT
public:
    explicit InspectionDateBox(QWidget *parent = nullptr);
    QString shownText() const;

private:
    QLabel *m_text = nullptr;
    QPropertyNotifier m_date;
};

// The grey, outlined picture box: the first picked picture cropped to fill,
// or a large add-photo icon. A tap opens the "Photo Source" chooser. The
// picture is decoded on a worker and shows once it is ready. When the last
// picture box goes (its dialog closed), the picked picture goes with it.
class PictureBox : public TappableBox
{
    Q_OBJECT
public:
    // The longest side a preview is decoded at.
    static constexpr int kPreviewSide = 1600;

    PictureBox(int height, QWidget *parent = nullptr);
    ~PictureBox() override;
    // The picture shown (or being decoded), or an empty text for the icon.
    QString shownPath() const { return m_path; }
    // The decoded preview; null while it decodes or when it did not decode.
    QPixmap preview() const { return m_picture; }

Q_SIGNALS:
    // The preview of shownPath() has been decoded (or failed to).
    void previewDecoded();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    QCoro::Task<void> decode(QString path, quint64 generation);
    QString m_path;
    QPixmap m_picture;
    quint64 m_generation = 0;
    QWidget *m_icon = nullptr;
    QPropertyNotifier m_files;
};

// The "Photo Source" chooser: "Gallery" or "Camera". A picked file is added
// to the controller's pictureFiles and the chooser closes; a cancelled pick
// leaves it open, and the picture box empty unless the chooser keeps the
// pictures on a cancel (setKeepOnCancel), which puts back those shown
// before the pick. With a result handler, every result (a cancel too) goes to
// the handler instead and the chooser closes.
class PhotoSourceDialog : public OverlayCard
{
    Q_OBJECT
public:
    using ResultHandler = std::function<void(const std::optional<QString> &)>;

    explicit PhotoSourceDialog(QWidget *parent = nullptr);
    void setResultHandler(ResultHandler handler) { m_onResult = std::move(handler); }
    QPointer<OverlayDialog> open();
    // The picker ran and gave `path` (or nothing).
    void picked(const std::optional<QString> &path);
    void setKeepOnCancel(bool keep) { m_keepOnCancel = keep; }
    // The pictures shown as a pick starts, put back when it is cancelled.
    void pickStarting(const QStringList &shown) { m_shownBefore = shown; }

private:
    QPointer<OverlayDialog> m_handle;
    ResultHandler m_onResult;
    bool m_keepOnCancel = false;
    QStringList m_shownBefore;
};
QPointer<OverlayDialog> openPhotoSourceChooser();
QPointer<OverlayDialog> openPhotoSourceChooser(PhotoSourceDialog::ResultHandler handler);

// Picks a day between 1 January 2025 and today (today first), then a time
// (now first); when both are chosen, the controller's inspection date (or,
// with a handler, the handler) gets that day at that hour and minute.
// Cancelling changes nothing.
class InspectionDatePicker : public OverlayCard
{
    Q_OBJECT
public:
    using PickedHandler = std::function<void(const QDateTime &)>;

    explicit InspectionDatePicker(QWidget *parent = nullptr);
    void setPickedHandler(PickedHandler handler) { m_onPicked = std::move(handler); }
    QPointer<OverlayDialog> open();

    QCalendarWidget *calendar() const { return m_calendar; }
    QTimeEdit *timeEdit() const { return m_time; }
    // The two steps, as their OK buttons run them.
    void acceptDate();
    void acceptTime();
    void cancel();

private:
    QStackedLayout *m_pages = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QTimeEdit *m_time = nullptr;
    QPointer<OverlayDialog> m_handle;
    PickedHandler m_onPicked;
};
QPointer<OverlayDialog> pickInspectionDateTime();
QPointer<OverlayDialog> pickInspectionDateTime(InspectionDatePicker::PickedHandler handler);

} // namespace yard
