#pragma once

#include "model/equipment_check/multiple_picture_type_model.h"

#include <QObject>
#include <QProperty>
#include <QPropertyNotifier>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <deque>
#include <optional>
#include <vector>

namespace yard {

// What the progress dialog of one upload shows: the pictures in all, the
// number of the one on its way and its type, and how the upload ended.
struct YardUploadProgress
{
    QProperty<int> total{0};
    QProperty<int> current{0};
    QProperty<QString> currentText;
    QProperty<bool> completed{false};
    QProperty<bool> success{false};

    // The share done, 0 to 1 (0 while the total is under 1).
    double fraction() const;
};

// The work of the multi-picture upload screen of one yard unit: the
// picture types of its direction, each with its slots, and the upload of
// every filled slot. The slots live as long as the screen.
class YardPictureUpload : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kNoCrewText = "Please select at least one employee who took the pictures.";
    static constexpr auto kNoIdText = "This container has no equipment id";

    // The picture types of inbound or of outbound equipment, in the order
    // they are shown.
    static QStringList pictureTypeNames(bool isInbound);

    YardPictureUpload(bool isInbound, QString equipmentId, QString equipmentNumber, QObject *parent = nullptr);
    // Lets go of the camera captures the slots held.
    ~YardPictureUpload() override;

    bool isInbound() const { return m_isInbound; }
    QString equipmentId() const { return m_equipmentId; }
    QString equipmentNumber() const { return m_equipmentNumber; }

    // Each type with one empty slot at the start.
    std::deque<MultiplePictureTypeModel> pictureTypes;
    // The slots holding a picture, over all types.
    QProperty<int> filledSlots{0};

    // The picture picked for slot `slot` of type `type`. A cancelled pick
    // (none) keeps the picture the slot held; a file that is no picture is
    // refused ("Not a picture: <file name>") and the slot stays as it was.
    void setPicture(int type, int slot, const std::optional<QString> &file);
    static bool isPicture(const QString &file);
    void addPictureSlot(int type);
    void removePictureAt(int type, int slot);

    // Whether Save may start an upload: without a crew the popup "Please
    // select at least one employee who took the pictures." shows (first,
    // also when no picture is chosen); without a picture nothing happens.
    enum class SaveCheck { NoCrew, NoPicture, Ready };
    SaveCheck checkSave() const;

    // Uploads every filled slot, type by type, one request each, and keeps
    // `progress` up to date; the selected yard record is read again once
    // the pictures went out. True only when every picture was taken. The
    // slots whose pictures were taken are emptied, so a second Save sends
    // only the failed ones and never a picture twice.
    YardUploadProgress progress;
    QCoro::Task<bool> upload();

private:
    void countFilled();

    bool m_isInbound;
    QString m_equipmentId;
    QString m_equipmentNumber;
    QStringList m_held;
    std::vector<QPropertyNotifier> m_watches;
};

} // namespace yard
