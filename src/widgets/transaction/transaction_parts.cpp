/*
 * Supplies the building blocks of the transaction forms: text fields, switches and picture slots
 * tied to the form's state. User input is written into a TextController or a QProperty, and change
 * signals or notifiers bring outside changes back to the widgets; comparisons on the way stop the
 * echo. For pictures, a tap opens the chooser, the picked file goes into the property, and the
 * property's notifier rebuilds the slots, whose previews are then decoded in coroutines.
 * Properties are held by reference, so they must outlive the widgets that show them.
 */
#include "widgets/transaction/transaction_parts.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/text_controller.h"
#include "controller/transaction/transaction_form.h"
#include "utils/launch.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/fields/picture_preview.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace yard {

TransactionSection::TransactionSection(const QString &objectName, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(objectName);
    // Marks sections alike for style sheet selectors, whatever object name each one has.
    setProperty("transactionSection", true);
    setAttribute(Qt::WA_StyledBackground);
}

namespace {

// Holds a subscription for as long as its parent lives.
class NotifierKeeper : public QObject
{
public:
    NotifierKeeper(QPropertyNotifier notifier, QObject *parent)
        : QObject(parent)
        , m_notifier(std::move(notifier))
    {
    }

private:
    // Destroying a QPropertyNotifier ends its subscription, so it has to be stored somewhere that
    // lasts.
    QPropertyNotifier m_notifier;
};

} // namespace

// The keeper becomes a child of `owner` and is deleted with it, which ends the watching. A null
// owner would leave nobody to delete the keeper.
void keepNotifier(QObject *owner, QPropertyNotifier notifier)
{
    new NotifierKeeper(std::move(notifier), owner);
}

QLabel *sectionTitle(const QString &text, QWidget *parent, theme::TextStyle style)
{
    return theme::textLabel(text, style, theme::navy, QStringLiteral("transactionSectionTitle"), parent);
}

QLabel *greyNote(const QString &text, QWidget *parent, theme::TextStyle style)
{
    QLabel *label = theme::textLabel(text, style, theme::textSecondary, QStringLiteral("transactionNote"), parent);
    label->setWordWrap(true);
    return label;
}

// Ties the two in both directions, starting from the controller's text, which is copied before the
// connections exist and so is not written back. Typing "12" sends "12" to the controller; when its
// signal comes back, the field already holds "12" and the round ends. Each connection has the
// other object as its context, so deleting either one drops both.
void bindTextField(QLineEdit *edit, TextController *controller)
{
    edit->setText(controller->text());
    QObject::connect(controller, &TextController::textChanged, edit, [edit](const QString &text) {
        // Calling setText with the same text would still move the cursor to the end and clear the
        // undo history while the user types.
        if (edit->text() != text)
            edit->setText(text);
    });
    // The field's text as it stands now: a handler of the same edit may
    // already have changed it again (a refused pallet count clears it).
    QObject::connect(edit, &QLineEdit::textChanged, controller, [controller, edit] {
        controller->setText(edit->text());
    });
}

// A null controller gives a field that is not bound to anything, and a width of 0 or less leaves
// the width to the layout.
QLineEdit *transactionField(TextController *controller, const QString &hint, QWidget *parent, int width)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("transactionField"));
    edit->setPlaceholderText(hint);
    edit->setFont(theme::font(theme::TextStyle::body));
    edit->setMinimumHeight(45);
    if (width > 0)
        edit->setFixedWidth(width);
    if (controller)
        bindTextField(edit, controller);
    return edit;
}

// Takes over `field`: it becomes a child of the returned holder and is deleted with it.
QWidget *labelledField(const QString &label, QWidget *field, QWidget *parent)
{
    auto *holder = new QWidget(parent);
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *caption = new QLabel(label, holder);
    caption->setObjectName(QStringLiteral("transactionFieldLabel"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(theme::font(theme::TextStyle::detailStrong));
    theme::setTextColor(caption, theme::textNearBlack);
    column->addWidget(caption);
    field->setParent(holder);
    column->addWidget(field);
    return holder;
}

// The fixed size policy keeps layouts at the size from sizeHint, for which the painting is laid
// out.
TransactionSwitch::TransactionSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize TransactionSwitch::sizeHint() const
{
    return {48, 28};
}

// Called by QAbstractButton on a click. setChecked emits toggled, and that is how a tap reaches
// the flag in labelledSwitch.
void TransactionSwitch::nextCheckState()
{
    setChecked(!isChecked());
}

void TransactionSwitch::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 48 by 28 the track is 44 by 20 with corner radius 10, and the knob is 16 across. Its left
    // edge is at 4 when off and at 46 - 16 - 2 = 28 when on, which leaves a gap of 2 at either
    // end.
    const QRectF track = QRectF(rect()).adjusted(2, 4, -2, -4);
    QPainterPath path;
    path.addRoundedRect(track, track.height() / 2, track.height() / 2);
    // Grey when off, as every other switch of the application.
    painter.fillPath(path, isChecked() ? theme::transferGreen : theme::transferChipBorder);
    const qreal knob = track.height() - 4;
    const qreal x = isChecked() ? track.right() - knob - 2 : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme::white);
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
}

// Carries changes from the flag to the switch; the other direction belongs to the caller. Both are
// captured without ownership, so the flag and the switch must last as long as `owner` keeps the
// subscription.
void followFlag(TransactionSwitch *toggle, QProperty<bool> &flag, QObject *owner)
{
    keepNotifier(owner, flag.addNotifier([toggle, &flag] {
        if (toggle->isChecked() != flag.value()) {
            // Without the blocker, toggled would fire and a flag changed elsewhere would be
            // handled like a tap.
            const QSignalBlocker quiet(toggle);
            toggle->setChecked(flag.value());
            toggle->update();
        }
    }));
}

// A tap sets the flag and then runs onChange. The flag's notifier fires in between, finds the
// switch already in the right position and does nothing. A flag changed from elsewhere moves the
// switch without calling onChange, which may be empty.
QWidget *labelledSwitch(const QString &label, QProperty<bool> &flag, const QString &switchName, QWidget *parent,
                        std::function<void(bool)> onChange)
{
    auto *holder = new QWidget(parent);
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *text = new QLabel(label, holder);
    text->setObjectName(QStringLiteral("transactionSwitchLabel"));
    text->setTextFormat(Qt::PlainText);
    text->setFont(theme::font(theme::TextStyle::bodyMedium));
    theme::setTextColor(text, theme::textSecondary);
    row->addWidget(text);
    auto *toggle = new TransactionSwitch(holder);
    toggle->setObjectName(switchName);
    toggle->setAccessibleName(label);
    // Set before the handler is connected, so the starting value does not count as a change.
    toggle->setChecked(flag.value());
    row->addWidget(toggle);
    QObject::connect(toggle, &QAbstractButton::toggled, holder, [&flag, onChange](bool on) {
        if (flag.value() == on)
            return;
        // Written before the callback, so an onChange that reads the flag sees the new value.
        flag = on;
        if (onChange)
            onChange(on);
    });
    followFlag(toggle, flag, holder);
    return holder;
}

namespace {

// Its parameters are taken by value because the pick can outlast the tap handler and the dialog
// that started it. `busy` is cleared right after the wait, ahead of the early return, or a
// cancelled pick would block later taps. If the dialog has gone in the meantime, the picked file
// is dropped and onPicked is not called.
QCoro::Task<void> pickInto(bool camera, QPointer<OverlayDialog> dialog,
                           std::function<void(const QString &)> onPicked, std::shared_ptr<bool> busy)
{
    auto picking = pickPictureFile(camera);
    const std::optional<QString> file = co_await std::move(picking);
    *busy = false;
    // A cancelled pick leaves the dialog open for another try.
    if (!file || !dialog)
        co_return;
    // The callback and the file live in this coroutine's frame, so they are still valid after the
    // close.
    OverlayManager::instance().closeDialog(dialog);
    if (onPicked)
        onPicked(*file);
}

} // namespace

QPointer<OverlayDialog> openAddImageDialog(std::function<void(const QString &file)> onPicked)
{
    const AddImageChooser chooser = openAddImageChooser(QSize(160, 120));
    TappableBox *gallery = chooser.gallery;
    TappableBox *camera = chooser.camera;
    QPointer<OverlayDialog> handle = chooser.dialog;
    // One pick at a time: a tap while one runs does nothing.
    auto busy = std::make_shared<bool>(false);
    // Both tiles get a copy of this lambda and share one flag through it, so a running camera pick
    // blocks the gallery as well.
    auto start = [busy, handle, onPicked](bool useCamera) {
        if (*busy)
            return;
        *busy = true;
        launch(pickInto(useCamera, handle, onPicked, busy), QStringLiteral("transaction picture pick"));
    };
    gallery->setOnTap([start] { start(false); });
    camera->setOnTap([start] { start(true); });
    return handle;
}

namespace {

// Callers add their content through tile->layout(), so the layout has to be set here.
TappableBox *emptyTile(QWidget *parent)
{
    auto *tile = new TappableBox(parent);
    tile->setObjectName(QStringLiteral("pictureSlotTile"));
    tile->setRadius(8);
    tile->setCursor(Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    return tile;
}

} // namespace

// Prepares one of two arrangements, a single line that scrolls sideways or a flow that wraps, and
// stores its parent widget and layout in m_holder and m_flow. rebuild() can then fill both in
// nearly the same way.
PictureSlotRow::PictureSlotRow(QProperty<QList<PictureModel>> &slots, bool captions, QWidget *parent, bool scrolls)
    : QWidget(parent)
    , m_slots(slots)
    , m_captions(captions)
    , m_scrolls(scrolls)
{
    setObjectName(QStringLiteral("pictureSlotRow"));
    if (scrolls) {
        auto *outer = new QHBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("pictureSlotScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        m_holder = new QWidget(scroll);
        m_holder->setObjectName(QStringLiteral("pictureSlotLine"));
        auto *line = new QHBoxLayout(m_holder);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(12);
        // In scrolling mode m_flow is a QHBoxLayout; the cast in rebuild() depends on this.
        m_flow = line;
        scroll->setWidget(m_holder);
        outer->addWidget(scroll);
    } else {
        m_holder = this;
        auto *flow = new FlowLayout(this, 12, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        m_flow = flow;
    }
    // The notifier reports later changes, so the first filling needs its own call below.
    m_watch = m_slots.addNotifier([this] { rebuild(); });
    rebuild();
}

// The next change of the slots replaces the tiles, so the list should be used at once and not
// stored.
QList<TappableBox *> PictureSlotRow::tiles() const
{
    return livePointers(m_tiles);
}

// Builds every cell anew but carries decoded previews over by file name. With slots holding a
// known file a, nothing, and a new file b, `kept` ends up with a's pixmap and a null one for b,
// and b alone is decoded. Previews of files no longer in a slot drop out when `kept` replaces
// m_previews.
void PictureSlotRow::rebuild()
{
    m_tiles.clear();
    clearLayoutLater(m_flow);
    const QList<PictureModel> slots = m_slots.value();
    QHash<QString, QPixmap> kept;
    QStringList toDecode;
    for (int index = 0; index < slots.size(); ++index) {
        const PictureModel &slot = slots.at(index);
        auto *cell = new QWidget(m_holder);
        cell->setObjectName(QStringLiteral("pictureSlot"));
        auto *cellColumn = new QVBoxLayout(cell);
        cellColumn->setContentsMargins(0, 0, 0, 0);
        cellColumn->setSpacing(6);
        TappableBox *tile = emptyTile(cell);
        tile->setProperty("hasPicture", slot.hasPicture());
        if (slot.hasPicture()) {
            const QString file = *slot.pictureFile;
            auto *picture = new QLabel(tile);
            picture->setObjectName(QStringLiteral("pictureSlotImage"));
            // decode() finds the labels to fill by this property.
            picture->setProperty("pictureFile", file);
            // Lets a tap on the picture through to the tile, which has the handler.
            picture->setAttribute(Qt::WA_TransparentForMouseEvents);
            picture->setFixedSize(kTileSide, kTileSide);
            // The entry may still be a null pixmap whose decode is running. It is not started
            // again, because that decode will look up the new label when it finishes.
            if (m_previews.contains(file)) {
                picture->setPixmap(m_previews.value(file));
                kept.insert(file, m_previews.value(file));
            } else {
                // The null pixmap marks the file as wanted; decode() drops a result whose file has
                // no entry.
                kept.insert(file, QPixmap());
                toDecode << file;
            }
            tile->setFixedSize(kTileSide, kTileSide);
            tile->layout()->addWidget(picture);
        } else {
            tile->setFill(theme::transferSlotFill);
            tile->setFixedSize(kTileSide, kTileSide);
            tile->layout()->addWidget(new GlyphLabel(QStringLiteral("add"), theme::textSecondary, 32, tile));
            tile->layout()->setAlignment(Qt::AlignCenter);
        }
        tile->setAccessibleName(slot.pictureType);
        // Captures the position, not the slot, so openPicker reads the slot as it stands when
        // tapped.
        tile->setOnTap([this, index] { openPicker(index); });
        cellColumn->addWidget(tile, 0, Qt::AlignHCenter);
        if (m_captions) {
            auto *type = new QLabel(slot.pictureType, cell);
            type->setObjectName(QStringLiteral("pictureSlotType"));
            type->setTextFormat(Qt::PlainText);
            type->setFont(theme::font(theme::TextStyle::small));
            theme::setTextColor(type, theme::textSecondary);
            type->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            type->setWordWrap(true);
            type->setFixedWidth(100);
            cellColumn->addWidget(type);
        }
        m_flow->addWidget(cell);
        m_tiles.append(tile);
    }
    // A small picture can be decoded before its decode is awaited, and the
    // decode then goes on at once: the files it fills in are listed first.
    m_previews = kept;
    for (const QString &file : std::as_const(toDecode))
        launch(decode(file), QStringLiteral("transaction picture preview"));
    // The stretch packs the cells to the left. The row is then 14 higher than a tile, or 42 with
    // captions.
    if (m_scrolls) {
        static_cast<QHBoxLayout *>(m_flow)->addStretch(1);
        // One line of slots with their captions, and room for the bar.
        setFixedHeight(kTileSide + (m_captions ? 28 : 0) + 14);
    }
    m_flow->invalidate();
    updateGeometry();
}

// Loads one preview outside rebuild() and hands it to the labels that exist when it is ready. A
// null image is stored and announced like a real one, so the file is not tried again while it
// stays in a slot.
QCoro::Task<void> PictureSlotRow::decode(QString file)
{
    QPointer<PictureSlotRow> self(this);
    auto loading = loadCroppedPreview(file, QSize(kTileSide, kTileSide));
    const QImage image = co_await std::move(loading);
    // Either the row is gone or a rebuild found the file in no slot any more.
    if (!self || !m_previews.contains(file))
        co_return;
    const QPixmap picture = QPixmap::fromImage(image);
    m_previews.insert(file, picture);
    // Searched after the wait, as a rebuild may have replaced the labels meanwhile. Two slots with
    // the same file are both filled.
    for (QLabel *label : findChildren<QLabel *>(QStringLiteral("pictureSlotImage"))) {
        if (label->property("pictureFile").toString() == file)
            label->setPixmap(picture);
    }
    Q_EMIT previewReady(file);
}

// An index outside the list gives a null handle and opens nothing. The type is remembered now, so
// that a list which has shrunk or changed at that place by the time the picture arrives leaves the
// picture unused.
QPointer<OverlayDialog> PictureSlotRow::openPicker(int index)
{
    if (index < 0 || index >= m_slots.value().size())
        return {};
    const QString type = m_slots.value().at(index).pictureType;
    QPointer<PictureSlotRow> self(this);
    return openAddImageDialog([self, index, type](const QString &file) {
        if (!self)
            return;
        // The slot may have moved while the picture was taken; it is found
        // by its place and type.
        const QList<PictureModel> now = self->m_slots.value();
        if (index < now.size() && now.at(index).pictureType == type)
            TransactionFormBase::setPicture(self->m_slots, index, file);
    });
}

// Unlike PictureSlotRow, creates the picture and the plus sign once; rebuild() switches between
// them.
SinglePictureSlot::SinglePictureSlot(QProperty<QString> &file, QWidget *parent)
    : QWidget(parent)
    , m_file(file)
{
    setObjectName(QStringLiteral("singlePictureSlot"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_tile = emptyTile(this);
    m_tile->setObjectName(QStringLiteral("emptyInboundPictureTile"));
    m_picture = new QLabel(m_tile);
    m_picture->setObjectName(QStringLiteral("pictureSlotImage"));
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_picture->setAlignment(Qt::AlignCenter);
    m_tile->layout()->addWidget(m_picture);
    m_plus = new GlyphLabel(QStringLiteral("add"), theme::textSecondary, 32, m_tile);
    m_tile->layout()->addWidget(m_plus);
    m_tile->layout()->setAlignment(Qt::AlignCenter);
    m_tile->setOnTap([this] { openPicker(); });
    row->addWidget(m_tile, 0, Qt::AlignHCenter);
    m_watch = m_file.addNotifier([this] { rebuild(); });
    rebuild();
}

void SinglePictureSlot::rebuild()
{
    const QString file = m_file.value();
    // A path of blanks counts as no picture; otherwise the path is used untrimmed.
    const bool has = !file.trimmed().isEmpty();
    m_tile->setProperty("hasPicture", has);
    m_plus->setVisible(!has);
    m_picture->setVisible(has);
    // Removes the old picture, which would otherwise stay visible until the new one is decoded.
    m_picture->clear();
    if (has) {
        m_tile->setFill(Qt::transparent);
        // A provisional 4:3 size until the real width is known. Multiplying first keeps the
        // integer division exact where it can be: a side of 90 would give 120.
        m_tile->setFixedSize(PictureSlotRow::kTileSide * 4 / 3, PictureSlotRow::kTileSide);
        launch(decode(file), QStringLiteral("empty inbound picture preview"));
    } else {
        m_tile->setFill(theme::transferSlotFill);
        m_tile->setFixedSize(PictureSlotRow::kTileSide, PictureSlotRow::kTileSide);
    }
}

// The preview may be up to four sides wide and one high, and the tile then takes the picture's
// width. If loading fails, the tile keeps its provisional size and stays without an image.
QCoro::Task<void> SinglePictureSlot::decode(QString file)
{
    QPointer<SinglePictureSlot> self(this);
    auto loading = loadPicturePreview(file, QSize(PictureSlotRow::kTileSide * 4, PictureSlotRow::kTileSide));
    const QImage image = co_await std::move(loading);
    // Compares with the current file, so if A is replaced by B while A is still loading, A's late
    // result is discarded.
    if (!self || m_file.value() != file)
        co_return;
    const QPixmap picture = QPixmap::fromImage(image);
    if (!picture.isNull()) {
        m_tile->setFixedSize(picture.width(), PictureSlotRow::kTileSide);
        m_picture->setPixmap(picture);
    }
}

// Writing the file is enough to refresh the slot through the notifier. Picking the path already
// held changes nothing, since QProperty does not notify for an equal value.
QPointer<OverlayDialog> SinglePictureSlot::openPicker()
{
    QPointer<SinglePictureSlot> self(this);
    return openAddImageDialog([self](const QString &file) {
        if (self)
            self->m_file = file;
    });
}

} // namespace yard
