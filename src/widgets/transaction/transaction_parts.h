#pragma once

#include "model/picture_model.h"
#include "widgets/theme.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QProperty>
#include <QPropertyNotifier>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QLayout;
class QLineEdit;
class QVariantAnimation;

namespace yard {

class FlowLayout;
class OverlayDialog;
class TappableBox;
class TextController;

// The white rounded card every section of the transaction screens sits in.
class TransactionSection : public QFrame
{
    Q_OBJECT
public:
    explicit TransactionSection(const QString &objectName, QWidget *parent = nullptr);
};

// Keeps `notifier` subscribed for as long as `owner` lives.
void keepNotifier(QObject *owner, QPropertyNotifier notifier);

// A section's bold title and a grey note under or beside it.
QLabel *sectionTitle(const QString &text, QWidget *parent, theme::TextStyle style = theme::TextStyle::heading);
QLabel *greyNote(const QString &text, QWidget *parent, theme::TextStyle style = theme::TextStyle::detail);

// Shows `controller` in `edit` and writes every change of the field back,
// whether the operator typed it or a dialog (the scale reader) set it.
void bindTextField(QLineEdit *edit, TextController *controller);

// A white outlined field on `controller` with `hint`, `width` wide when
// given (else it stretches).
QLineEdit *transactionField(TextController *controller, const QString &hint, QWidget *parent, int width = -1);

// A caption over a field.
QWidget *labelledField(const QString &label, QWidget *field, QWidget *parent);

// The on/off switch of the transaction screens: a white knob on a green
// track when on, on the brand red when off.
class TransactionSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TransactionSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;
};

// Sets the switch to `flag` whenever the flag changes (without a toggled
// signal); the watch lives as long as `owner`.
void followFlag(TransactionSwitch *toggle, QProperty<bool> &flag, QObject *owner);

// A grey label and a switch that follows `flag` both ways; `onChange` runs
// with the new value after the flag has taken it.
QWidget *labelledSwitch(const QString &label, QProperty<bool> &flag, const QString &switchName, QWidget *parent,
                        std::function<void(bool)> onChange = {});

// The "Add Image" dialog: "Pick from Gallery" and "Take Picture". A picked
// file goes to `onPicked` and closes the dialog; a cancelled pick leaves it
// open.
QPointer<OverlayDialog> openAddImageDialog(std::function<void(const QString &file)> onPicked);

// A row of picture slots on a list the screen owns: a slot without a
// picture is an 80 by 80 light-grey box with a plus, a slot with one shows
// it 80 high; a tap opens "Add Image" and the picked file goes into the
// slot. With captions, the slot's picture type is written under it. The row
// follows the list.
class PictureSlotRow : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTileSide = 80;

    // `scrolls`: one line that scrolls sideways instead of wrapping.
    PictureSlotRow(QProperty<QList<PictureModel>> &slots, bool captions, QWidget *parent = nullptr,
                   bool scrolls = false);

    QList<TappableBox *> tiles() const;
    QPointer<OverlayDialog> openPicker(int index);

Q_SIGNALS:
    // The preview of `file` is ready (or could not be read).
    void previewReady(const QString &file);

private:
    void rebuild();
    QCoro::Task<void> decode(QString file);

    QProperty<QList<PictureModel>> &m_slots;
    bool m_captions;
    bool m_scrolls;
    QLayout *m_flow = nullptr;
    QWidget *m_holder = nullptr;
    QList<QPointer<TappableBox>> m_tiles;
    QHash<QString, QPixmap> m_previews;
    QPropertyNotifier m_watch;
};

// The single picture of the empty-inbound section, on an observable file
// (empty for none).
class SinglePictureSlot : public QWidget
{
    Q_OBJECT
public:
    SinglePictureSlot(QProperty<QString> &file, QWidget *parent = nullptr);
    TappableBox *tile() const { return m_tile; }
    QPointer<OverlayDialog> openPicker();

private:
    void rebuild();
    QCoro::Task<void> decode(QString file);

    QProperty<QString> &m_file;
    TappableBox *m_tile = nullptr;
    QLabel *m_picture = nullptr;
    QWidget *m_plus = nullptr;
    QPropertyNotifier m_watch;
};

} // namespace yard
