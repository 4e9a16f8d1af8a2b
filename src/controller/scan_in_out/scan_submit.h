#pragma once

#include "model/picture_model.h"

#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace yard {

// The work of one "Submit Scanned Data" dialog: for a scan-out, whether the
// outbound container goes loaded and the inbound unit empty, the pictures
// that asks for, and the save of the scanned pallets (ScanInOutController's
// list). The dialog owns it and closes itself once the save is done.
class ScanSubmit : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kNoDataText = "No scanned data to submit.";
    static constexpr auto kNoOutboundText = "Please select an outbound equipment.";
    static constexpr auto kInspectionFirstText =
        "Please complete the inspection for the selected outbound equipment before proceeding.";
    static constexpr auto kNoSealText = "Please enter seal numbers for loaded equipment.";
    static constexpr auto kPicturesText = "Please take all required pictures: ";

    // `outboundNumberText`: the outbound container as the scan screen shows
    // it chosen.
    explicit ScanSubmit(QString outboundNumberText, QObject *parent = nullptr);

    // The scanned pallets go into storage: no picture is asked.
    static bool isStoragePallet();
    // They come from storage: there is no inbound unit to report empty.
    static bool isFromStorage();

    // The pictures asked, in order: "PARTIAL OUTBOUND EQUIPMENT" and
    // "PACKAGING AFTER LOAD" at first; loaded trades the partial one for
    // "SEALED DOOR" and "SEAL NUMBER"; an empty inbound unit adds "EMPTY
    // INBOUND EQUIPMENT". Pallets into storage ask for none.
    const QList<PictureModel> &pictureSlots() const { return m_slots; }
    bool outboundLoaded() const { return m_outboundLoaded; }
    bool inboundEmpty() const { return m_inboundEmpty; }
    // Each answers whether the choice changed (an empty report is refused
    // for pallets from storage).
    bool setOutboundLoaded(bool on);
    bool setInboundEmpty(bool on);
    void setSlotPicture(int index, const QString &file);

    // Books the scanned pallets. A scan-in is sent as it is. A scan-out
    // needs an outbound container chosen with no inspection pending, seal
    // numbers (comma separated, blanks dropped) when it goes loaded, and
    // every picture asked: each missing input is told and nothing is sent.
    // The outbound pictures go first, then those of the empty inbound unit;
    // one not taken ends the save. Taken: the list empties and
    // SectionEvents::scanOutDone is told. True only when the pallets were
    // booked; a failure was told by the call.
    QCoro::Task<bool> save(QString sealText);

Q_SIGNALS:
    void slotsChanged();

private:
    QString m_outboundNumberText;
    bool m_outboundLoaded = false;
    bool m_inboundEmpty = false;
    QList<PictureModel> m_slots;
};

} // namespace yard
