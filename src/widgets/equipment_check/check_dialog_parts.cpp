/*
 * Supplies the pieces that the inspection dialogs are put together from: title rows, buttons, a
 * scrolling card, date fields, a picture box and the choosers behind them. They share their state
 * through InspectionController: the date fields watch inspectionDate, which the date picker
 * writes, and PictureBox watches pictureFiles, to which the photo chooser adds. A caller that
 * passes a handler to either chooser gets the result itself instead. Picking and decoding run as
 * coroutines that can outlast their widgets, so they test a QPointer after each wait before they
 * touch the widget again.
 */
#include "widgets/equipment_check/check_dialog_parts.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/current_yard.h"
#include "controller/registry.h"
#include "controller/camera/camera_controller.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/fields/month_calendar.h"
#include "widgets/fields/picker_steps.h"
#include "widgets/fields/picture_preview.h"
#include "widgets/overlays/dialog_keys.h"
#include "widgets/theme.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace yard {

namespace {

// How many picture boxes exist (one per open inspection dialog).
int livePictureBoxes = 0;

// A label that cuts its text with an ellipsis instead of growing.
class ElidedLabel : public QLabel
{
public:
    ElidedLabel(const QString &text, QWidget *parent)
        : QLabel(parent)
        , m_full(text)
    {
        setTextFormat(Qt::PlainText);
        // The Ignored policy lets the layout make the label narrower than its text; otherwise a
        // long title would set the dialog's smallest width. The tooltip keeps the whole text
        // readable.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
        setToolTip(text);
    }
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from m_full and not from text(), which may hold the shortened form already; a label
        // that grows again could not get its end back from that.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

QPushButton *textButton(const QString &text, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(theme::font(theme::TextStyle::leadStrong));
    return button;
}

// Runs one pick for the chooser and brings it the result. The task may last longer than the
// chooser, so it holds a QPointer by value and tests it again after the wait.
QCoro::Task<void> runPicker(QPointer<PhotoSourceDialog> dialog, bool camera)
{
    InspectionController &controller = InspectionController::to();
    if (dialog)
        dialog->pickStarting(controller.pictureFiles.value());
    auto pick = camera ? controller.inspectionPictureFromCamera() : controller.inspectionPictureFromGallery();
    const std::optional<QString> path = co_await std::move(pick);
    // A chooser closed meanwhile belongs to a dialog that is gone: its
    // picture must not turn up in the next one, and a photo taken for it
    // is deleted.
    if (!dialog) {
        if (path)
            CameraController::discardCapture(*path);
        co_return;
    }
    dialog->picked(path);
}

} // namespace

// Makes the column the layout of `content`, which must not have one yet: Qt keeps the first layout
// and does not install a second.
QVBoxLayout *checkContentColumn(QWidget *content)
{
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(28, 22, 28, 24);
    column->setSpacing(16);
    return column;
}

// The equipment number is written once, while the yard's value label is looked up by its object
// name so that it can be followed. Were no label of that name found, the yard would stay as first
// drawn. The layout has no parent until the caller adds it to its own.
QHBoxLayout *checkEquipmentFacts(const QString &equipmentNumber)
{
    auto *facts = new QHBoxLayout;
    facts->setSpacing(28);
    facts->addWidget(inspectionInfoCardColumn(QStringLiteral("Eq No."), equipmentNumber), 0, Qt::AlignTop);
    QWidget *yard = inspectionInfoCardColumn(QStringLiteral("Yard Location"), CurrentYard::value());
    // The current yard as it is now: a change while the dialog shows is
    // drawn at once.
    if (auto *value = yard->findChild<QLabel *>(QStringLiteral("infoCardValue")))
        CurrentYard::follow(value, [value](const QString &current) { value->setText(current); });
    facts->addWidget(yard, 0, Qt::AlignTop);
    return facts;
}

QLabel *checkBoldLabel(const QString &text, const char *objectName, QWidget *parent, theme::TextStyle style)
{
    return theme::textLabel(text, style, theme::textNearBlack, QLatin1String(objectName), parent);
}

QWidget *checkDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("checkDivider"));
    line->setFixedHeight(1);
    return line;
}

QWidget *checkTitleRow(const QString &title, std::function<void()> onClose, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("checkTitleRow"));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *label = new ElidedLabel(title, row);
    label->setObjectName(QStringLiteral("checkDialogTitle"));
    label->setFont(theme::font(theme::TextStyle::title));
    theme::setTextColor(label, theme::textNearBlack);
    // The title takes the spare width and shortens itself, so the close button keeps its 36 pixels
    // however long the title is.
    layout->addWidget(label, 1);
    auto *close = new TappableBox(row);
    close->setObjectName(QStringLiteral("checkCloseButton"));
    close->setFill(Qt::transparent);
    close->setFixedSize(36, 36);
    close->setCursor(Qt::PointingHandCursor);
    close->setOnTap(std::move(onClose));
    auto *inner = new QHBoxLayout(close);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(new GlyphLabel(QStringLiteral("close"), theme::accentRed, 26, close), 0, Qt::AlignCenter);
    layout->addWidget(close);
    return row;
}

AnimatedButton *checkActionButton(const QString &label, const QColor &from, const QColor &to, const char *objectName,
                                  QWidget *parent)
{
    auto *button = new AnimatedButton(label, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setFixedHeight(50);
    // In ObjectMode the coordinates are fractions of the painted shape, so 0 to 1 spans the button
    // at whatever width it gets. In the default mode the whole run would be 1 pixel long.
    QLinearGradient gradient(0, 0, 1, 0);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    button->setGradient(gradient);
    button->setBorderRadius(10);
    button->setTextColor(theme::white);
    return button;
}

// --- CheckDialogCard ----------------------------------------------------------

CheckDialogCard::CheckDialogCard(const char *objectName, qreal fraction, QWidget *parent)
    : OverlayCard(parent)
    , m_fraction(fraction)
{
    setObjectName(QLatin1String(objectName));
    setFill(theme::white);
    setRadius(16);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("checkDialogContent"));
    auto *area = new FitScrollArea(m_content, this);
    outer->addWidget(area);
}

// The width is taken from the host at the moment of opening: a fraction of 0.5 on a host 1001 wide
// gives 500, as int() drops the rest. A later resize of the host is not followed here, and without
// a host the width is left alone.
QPointer<OverlayDialog> CheckDialogCard::open()
{
    if (const QWidget *host = OverlayManager::instance().host())
        setFixedWidth(int(host->width() * m_fraction));
    m_handle = OverlayManager::instance().openDialog(this, true);
    return m_handle;
}

void CheckDialogCard::close()
{
    OverlayManager::instance().closeDialog(m_handle);
}

// --- InspectionDateColumn -----------------------------------------------------

InspectionDateColumn::InspectionDateColumn(const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
{
    setObjectName(QStringLiteral("inspectionDateColumn"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(0, 0, 0, 0);
    // Watches the controller's date for as long as m_date lives. The first drawing needs the
    // direct call, since addNotifier() does not report the present value.
    m_date = InspectionController::to().inspectionDate.addNotifier([this] { rebuild(); });
    rebuild();
}

QString InspectionDateColumn::shownText() const
{
    const auto *value = findChild<QLabel *>(QStringLiteral("infoCardValue"));
    return value ? value->text() : QString();
}

// Builds the column anew instead of changing its text. The tap handler belongs to the chip of the
// old column, so it has to be attached to each new one.
void InspectionDateColumn::rebuild()
{
    clearLayoutLater(m_row);
    QWidget *column = inspectionInfoCardColumn(
        m_label, dateFormatAMPM().format(InspectionController::to().inspectionDate.value()));
    column->setParent(this);
    if (auto *chip = column->findChild<TappableBox *>(QStringLiteral("infoCardChip"))) {
        chip->setCursor(Qt::PointingHandCursor);
        chip->setOnTap([] { pickInspectionDateTime(); });
    }
    m_row->addWidget(column);
}

// --- InspectionDateBox --------------------------------------------------------

InspectionDateBox::InspectionDateBox(QWidget *parent)
    : TappableBox(parent)
{
    setObjectName(QStringLiteral("inspectionDateBox"));
    setFill(theme::pictureBoxFill);
    setRadius(10);
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(48);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 14, 10);
    row->setSpacing(10);
    row->addWidget(new GlyphLabel(QStringLiteral("calendar_today"), theme::textSecondary, 20, this));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("inspectionDateText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(theme::font(theme::TextStyle::lead));
    theme::setTextColor(m_text, theme::textNearBlack);
    row->addWidget(m_text, 1);
    // show captures the controller's property itself and not this local name, so it can run after
    // the constructor for as long as the controller lives. A change of date only rewrites the
    // label's text, so here the tap handler is set just once.
    QProperty<QDateTime> &date = InspectionController::to().inspectionDate;
    auto show = [this, &date] { m_text->setText(dateFormatAMPM().format(date.value())); };
    m_date = date.addNotifier(show);
    show();
    setOnTap([] { pickInspectionDateTime(); });
}

QString InspectionDateBox::shownText() const
{
    return m_text->text();
}

// --- PictureBox ---------------------------------------------------------------

PictureBox::PictureBox(int height, QWidget *parent)
    : TappableBox(parent)
{
    ++livePictureBoxes;
    setObjectName(QStringLiteral("pictureBox"));
    setFill(theme::pictureBoxFill);
    setOutline(theme::pictureBoxBorder, 1);
    setRadius(10);
    setFixedHeight(height);
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(this);
    m_icon = new GlyphLabel(QStringLiteral("add_a_photo"), theme::pictureBoxIcon, 56, this);
    m_icon->setObjectName(QStringLiteral("pictureBoxIcon"));
    layout->addWidget(m_icon, 0, Qt::AlignCenter);
    setOnTap([this] {
        bool keep = false;
        // The card is searched for at the tap, when the box sits in its dialog; during
        // construction it may not have such an ancestor yet. The nearest card decides, and without
        // one keep stays false.
        for (QWidget *up = parentWidget(); up; up = up->parentWidget())
            if (auto *card = qobject_cast<CheckDialogCard *>(up)) {
                keep = card->keepsPictureOnCancel();
                break;
            }
        auto *chooser = new PhotoSourceDialog;
        chooser->setKeepOnCancel(keep);
        chooser->open();
    });
    m_files = InspectionController::to().pictureFiles.addNotifier([this] { refresh(); });
    refresh();
}

PictureBox::~PictureBox()
{
    // The picture picked in a dialog that closes unsaved is dropped (a camera
    // capture is deleted with it). A dialog opening while this one still
    // closes keeps what it picked.
    if (--livePictureBoxes > 0)
        return;
    // find() is tested because the controller may have left the registry before the box is
    // destroyed. m_files is still alive in this body, so clearing the list can run refresh() once
    // more; an empty path starts no decoding there.
    if (auto *controller = Registry::instance().find<InspectionController>())
        controller->pictureFiles = QStringList();
}

// Shows the first file of the list. When the list grows from a to a, b the first path is
// unchanged, so nothing is decoded again.
void PictureBox::refresh()
{
    const QStringList files = InspectionController::to().pictureFiles.value();
    const QString path = files.isEmpty() ? QString() : files.first();
    if (path == m_path)
        return;
    m_path = path;
    m_picture = QPixmap();
    // Numbers each change of picture. If a second picture is chosen while the first is still
    // decoding, the first comes back with 1 while the box is at 2, and decode() drops it.
    const quint64 generation = ++m_generation;
    m_icon->setVisible(path.isEmpty());
    update();
    if (!path.isEmpty())
        launch(decode(path, generation), QStringLiteral("picture box preview"));
}

// The path is taken by value because the coroutine goes on after refresh() has returned. After the
// wait, self is tested before m_generation, which must not be read in a destroyed box.
QCoro::Task<void> PictureBox::decode(QString path, quint64 generation)
{
    QPointer<PictureBox> self(this);
    auto loading = loadPicturePreview(path, QSize(kPreviewSide, kPreviewSide));
    const QImage image = co_await std::move(loading);
    // The box has gone, or shows another picture by now.
    if (!self || generation != m_generation)
        co_return;
    m_picture = QPixmap::fromImage(image);
    // A null image gives a null pixmap, and the icon that refresh() hid comes back.
    // previewDecoded() is sent in that case too, but not for a result that was dropped.
    m_icon->setVisible(m_picture.isNull());
    update();
    Q_EMIT previewDecoded();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so that its box lies under the picture. The picture is inset by
    // 1 pixel and its corner radius is 9 instead of 10, which leaves the outline visible around
    // it.
    TappableBox::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath clip;
    clip.addRoundedRect(box, 9, 9);
    painter.setClipPath(clip);
    // Cropped to fill: scaled to cover the box, centred.
    const QSizeF scaled = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
    // A 400 x 400 picture in a box of 198 x 98 is scaled to 198 x 198; once it is centred, the
    // clip cuts 50 off the top and 50 off the bottom.
    QRectF target(QPointF(0, 0), scaled);
    target.moveCenter(box.center());
    painter.drawPixmap(target, m_picture, QRectF(m_picture.rect()));
}

// --- PhotoSourceDialog --------------------------------------------------------

PhotoSourceDialog::PhotoSourceDialog(QWidget *parent)
    : OverlayCard(parent)
{
    setObjectName(QStringLiteral("photoSourceDialog"));
    setFill(theme::white);
    setRadius(16);
    setFixedWidth(360);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);
    column->addWidget(checkBoldLabel(QStringLiteral("Photo Source"), "photoSourceTitle", this, theme::TextStyle::heading));
    auto *row = new QHBoxLayout;
    row->setSpacing(16);
    // The tap handlers start a task that may outlast the chooser, so they carry a QPointer and not
    // `this`.
    QPointer<PhotoSourceDialog> self(this);
    auto addSource = [&](const QString &icon, const QString &label, const char *name, bool camera) {
        auto *button = static_cast<TappableBox *>(imagePickerButton(icon, label));
        button->setObjectName(QLatin1String(name));
        button->setParent(this);
        button->setFixedHeight(96);
        button->setCursor(Qt::PointingHandCursor);
        // This handler copies self and camera. addSource itself captures by reference, so it may
        // only be called inside the constructor.
        button->setOnTap([self, camera] { launch(runPicker(self, camera), QStringLiteral("picture pick")); });
        row->addWidget(button, 1);
    };
    // The gallery first, the camera second, as in the "Add Image" chooser.
    addSource(QStringLiteral("photo_library"), QStringLiteral("Gallery"), "gallerySourceButton", false);
    addSource(QStringLiteral("photo_camera"), QStringLiteral("Camera"), "cameraSourceButton", true);
    column->addLayout(row);
}

QPointer<OverlayDialog> PhotoSourceDialog::open()
{
    m_handle = OverlayManager::instance().openDialog(this, true);
    return m_handle;
}

// Takes the result of a pick. With a result handler set, the handler gets it, picture or not, and
// the chooser closes. Without one, a picture is added to pictureFiles and the chooser closes,
// while a pick without a picture leaves it open for another choice; the list is then put back to
// m_shownBefore only if m_keepOnCancel is set.
void PhotoSourceDialog::picked(const std::optional<QString> &path)
{
    if (m_onResult) {
        // The handler may open or close dialogs: keep this chooser's handle.
        const QPointer<OverlayDialog> handle = m_handle;
        m_onResult(path);
        OverlayManager::instance().closeDialog(handle);
        return;
    }
    InspectionController &controller = InspectionController::to();
    if (!path) {
        if (m_keepOnCancel)
            controller.pictureFiles = m_shownBefore;
        return;
    }
    // Assigning a new list is what tells the watchers of the property. The picture goes to the
    // end, so if the list was not empty a PictureBox goes on showing its first entry.
    controller.pictureFiles = controller.pictureFiles.value() + QStringList{*path};
    OverlayManager::instance().closeDialog(m_handle);
}

QPointer<OverlayDialog> openPhotoSourceChooser()
{
    return (new PhotoSourceDialog)->open();
}

QPointer<OverlayDialog> openPhotoSourceChooser(PhotoSourceDialog::ResultHandler handler)
{
    auto *chooser = new PhotoSourceDialog;
    chooser->setResultHandler(std::move(handler));
    return chooser->open();
}

// --- InspectionDatePicker -----------------------------------------------------

InspectionDatePicker::InspectionDatePicker(QWidget *parent)
    : OverlayCard(parent)
{
    setObjectName(QStringLiteral("inspectionDatePicker"));
    setFill(theme::white);
    setRadius(16);
    setFixedWidth(420);
    m_pages = new QStackedLayout(this);

    // Each page gets Cancel and OK buttons of its own, with the dialog keys set on them. The row
    // has no parent until it is added to the page's column.
    auto buttons = [this](QWidget *page, const char *okName, std::function<void()> ok) {
        auto *row = new QHBoxLayout;
        row->addStretch(1);
        auto *cancelButton = textButton(QStringLiteral("CANCEL"), "datePickerCancel", page);
        connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
        setDialogKey(cancelButton, DialogKey::Cancel);
        row->addWidget(cancelButton);
        auto *okButton = textButton(QStringLiteral("OK"), okName, page);
        connect(okButton, &QPushButton::clicked, this, std::move(ok));
        setDialogKey(okButton, DialogKey::Accept);
        row->addWidget(okButton);
        return row;
    };

    auto *datePage = new QWidget(this);
    datePage->setObjectName(QStringLiteral("datePage"));
    auto *dateColumn = new QVBoxLayout(datePage);
    dateColumn->setContentsMargins(20, 18, 20, 12);
    dateColumn->addWidget(checkBoldLabel(QStringLiteral("Select date"), "datePickerTitle", datePage, theme::TextStyle::subtitleStrong));
    m_calendar = monthCalendar(datePage);
    m_calendar->setObjectName(QStringLiteral("inspectionCalendar"));
    m_calendar->setMinimumDate(QDate(2025, 1, 1));
    // Today is read once, when the picker is built; later days cannot be chosen.
    m_calendar->setMaximumDate(Clock::today());
    m_calendar->setSelectedDate(Clock::today());
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_calendar->setGridVisible(false);
    dateColumn->addWidget(m_calendar);
    dateColumn->addLayout(buttons(datePage, "datePickerOk", [this] { acceptDate(); }));
    // A QStackedLayout shows the first page added to it, so the date page has to come before the
    // time page.
    m_pages->addWidget(datePage);

    auto *timePage = new QWidget(this);
    timePage->setObjectName(QStringLiteral("timePage"));
    auto *timeColumn = new QVBoxLayout(timePage);
    timeColumn->setContentsMargins(20, 18, 20, 12);
    timeColumn->addWidget(checkBoldLabel(QStringLiteral("Select time"), "timePickerTitle", timePage, theme::TextStyle::subtitleStrong));
    m_time = new QTimeEdit(timePage);
    m_time->setObjectName(QStringLiteral("inspectionTime"));
    // A 12-hour clock without seconds: 14:05 shows as 02:05 PM.
    m_time->setDisplayFormat(QStringLiteral("hh:mm AP"));
    m_time->setFont(theme::font(theme::TextStyle::display));
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setMinimumHeight(64);
    timeColumn->addWidget(m_time);
    timeColumn->addStretch(1);
    timeColumn->addLayout(buttons(timePage, "timePickerOk", [this] { acceptTime(); }));
    m_pages->addWidget(timePage);
}

QPointer<OverlayDialog> InspectionDatePicker::open()
{
    m_handle = OverlayManager::instance().openDialog(this, true);
    return m_handle;
}

void InspectionDatePicker::acceptDate()
{
    // The time starts at the present moment each time a date is accepted. The page to show is
    // found as the time field's parent, so the field has to stay a direct child of that page.
    m_time->setTime(Clock::now().time());
    stepToPage(m_pages, m_time->parentWidget());
    // The time is typed where it shows; Enter then takes it.
    m_time->setFocus(Qt::OtherFocusReason);
}

// Joins the chosen day with the hour and minute. The field was set from the full clock time but
// does not show seconds, so they are dropped: 14:05:37 gives 14:05:00.
void InspectionDatePicker::acceptTime()
{
    const QTime time = m_time->time();
    const QDateTime picked(m_calendar->selectedDate(), QTime(time.hour(), time.minute(), 0));
    // Copied first, because a handler may close dialogs and this picker with them; after the
    // handler only the local copy is used.
    const QPointer<OverlayDialog> handle = m_handle;
    if (m_onPicked)
        m_onPicked(picked);
    else
        InspectionController::to().inspectionDate = picked;
    OverlayManager::instance().closeDialog(handle);
}

void InspectionDatePicker::cancel()
{
    OverlayManager::instance().closeDialog(m_handle);
}

QPointer<OverlayDialog> pickInspectionDateTime()
{
    return (new InspectionDatePicker)->open();
}

// With a handler set, acceptTime() gives the picked time to the caller and leaves inspectionDate
// as it is.
QPointer<OverlayDialog> pickInspectionDateTime(InspectionDatePicker::PickedHandler handler)
{
    auto *picker = new InspectionDatePicker;
    picker->setPickedHandler(std::move(handler));
    return picker->open();
}

} // namespace yard
