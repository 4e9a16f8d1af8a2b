#pragma once

#include "model/transload/outbound_equipment_model.h"
#include "model/picture_model.h"
#include "model/task_list/temporary_storage.h"
#include "model/transload/transload_booking.h"
#include "widgets/fields/picture_picker_widget.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace yard {

class AnimatedButton;
class BookingListWidget;
class ContainerListWidget;
class NoteSealInputRow;
class PalletListWidget;
class TextController;
class ToggleSwitch;

// Loads pallets of a temporary-storage row out onto an outbound container:
// the pallets, the employee, one booking of the row's transload order and one
// container of that booking, whether the container is now fully loaded (with
// its seals), the pictures these choices need and a note. "Save" checks every
// input, uploads the pictures as inspections of the container, then sends the
// load-out; the screen closes when the server took it.
class TemporaryStorageToOutbound : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kLoadedSlot = "LOADED OUTBOUND EQUIPMENT";
    static constexpr auto kPartialSlot = "PARTIAL OUTBOUND EQUIPMENT";
    static constexpr auto kEmptySlot = "EMPTY OUTBOUND EQUIPMENT";

    explicit TemporaryStorageToOutbound(temporary_storage::Datum row, QWidget *parent = nullptr);

    // The switch turned on or off: the loaded slot comes or goes.
    void onLoadedChanged(bool loaded);
    void selectBooking(const TransloadBookingDatum &booking);
    void tapContainer(const OutboundEquipementDatum &container);
    // A picture picked for the slot at `index`, when that slot still has `pictureType`.
    void setSlotPicture(int index, const QString &pictureType, const QString &file);

    bool loaded() const { return m_loaded; }
    const QList<PictureModel> &pictureSlots() const { return m_slots; }
    const TransloadBookingDatum &selectedBooking() const { return m_selectedBooking; }
    const OutboundEquipementDatum &selectedContainer() const { return m_selectedContainer; }
    const QList<temporary_storage::Pallet> &selectedPallets() const { return m_selectedPallets; }

    ToggleSwitch *loadedSwitch() const { return m_switch; }
    PalletListWidget *palletList() const { return m_pallets; }
    BookingListWidget *bookingList() const { return m_bookings; }
    ContainerListWidget *containerList() const { return m_containers; }
    PicturePickerWidget *picturePicker() const { return m_pictures; }
    NoteSealInputRow *noteSealRow() const { return m_noteSeal; }
    AnimatedButton *saveButton() const { return m_save; }

private:
    void removeSlots(const QStringList &types);
    void refresh();
    void rebuildNoteSealRow();
    // The first missing input, with its popup; true when everything is there.
    bool checkInputs() const;
    QCoro::Task<bool> save();

    temporary_storage::Datum m_row;
    TransloadBookingDatum m_selectedBooking;
    OutboundEquipementDatum m_selectedContainer;
    bool m_loaded = false;
    TextController *m_notes = nullptr;
    TextController *m_sealNumber = nullptr;
    QList<PictureModel> m_slots;
    QList<temporary_storage::Pallet> m_selectedPallets;

    ToggleSwitch *m_switch = nullptr;
    PalletListWidget *m_pallets = nullptr;
    BookingListWidget *m_bookings = nullptr;
    QWidget *m_containerCard = nullptr;
    ContainerListWidget *m_containers = nullptr;
    QWidget *m_picturesCard = nullptr;
    PicturePickerWidget *m_pictures = nullptr;
    QWidget *m_noteSealHolder = nullptr;
    QVBoxLayout *m_noteSealLayout = nullptr;
    NoteSealInputRow *m_noteSeal = nullptr;
    AnimatedButton *m_save = nullptr;
};

} // namespace yard
