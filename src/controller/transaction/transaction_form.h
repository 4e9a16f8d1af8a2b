#pragma once

#include "controller/text_controller.h"
#include "model/picture_model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QProperty>
#include <QPropertyNotifier>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace yard {

struct AddTransactionModel;
struct Instruction;
struct ScaleTicketDatum;
struct TransloadIssueDatum;

namespace transaction {
struct Selections;
}

// A growable list of form texts: field i of a row of fields edits entry i.
// Entries are appended as fields are drawn (`ensure`) and never dropped by
// drawing fewer fields; `clear` empties the list.
class TextControllerList : public QObject
{
    Q_OBJECT
public:
    explicit TextControllerList(QObject *parent = nullptr);

    int count() const;
    // Entry i; appends empty entries up to i first.
    TextController *at(int i);
    // Appends empty entries until the list holds at least n.
    void ensure(int n);
    void clear();
    // The texts of the entries, in order.
    QStringList texts() const;

Q_SIGNALS:
    // An entry was appended, the list was emptied, or an entry's text changed.
    void changed();

private:
    QList<TextController *> m_entries;
};

// What the transaction screens ask the operator while saving. The screens
// fill these in with their dialogs; tests answer them directly.
struct TransactionDialogs
{
    // The recorded seals differ from the entered ones: true to go on.
    std::function<QCoro::Task<bool>(QString entered, QString onRecord)> confirmSealNumberChange;
    // The water-washing question: true for "Yes"; false for "No" or dismissed.
    std::function<QCoro::Task<bool>()> askWaterWashing;
};

// The state both transaction screens share: the three switches of the title
// bar, the seal, packaging-issue and empty-inbound sections, the notes and
// the loaded-container pictures. Everything lives as long as the screen that
// owns the form; nothing of it is stored.
class TransactionFormBase : public QObject
{
    Q_OBJECT
public:
    // `equipmentId`: the outbound equipment the transaction loads into
    // ("00000000" for the warehouse); the outbound pictures go to it.
    explicit TransactionFormBase(QString equipmentId, QObject *parent = nullptr);

    QString equipmentId() const { return m_equipmentId; }

    // Title-bar switches.
    QProperty<bool> loaded{false};
    QProperty<bool> issues{false};
    QProperty<bool> inboundEmpty{false};

    // Seal numbers, comma separated; preset with the container's seals.
    TextController sealController;
    QString initialSeal;

    TextController commentController;
    // The "EMPTY INBOUND EQUIPMENT" picture; empty means none.
    QProperty<QString> emptyInboundPicture;
    TextController damagedController;
    TextController recoveredController;
    TextController notesController;

    // "SEALED DOOR", "SEAL NUMBER" (and, on the bag screen when a scale
    // weight is needed, "SCALE TICKET", "LOADED OUTBOUND EQUIPMENT").
    QProperty<QList<PictureModel>> loadedPictures;
    // One slot per chosen packaging issue, in the order chosen.
    QProperty<QList<PictureModel>> issuePictures;

    // Sections shown on the screen, decided from the selections.
    bool showsAdditionalDetails() const; // loaded and the instruction is not into storage
    bool showsEmptyInbound() const;      // inboundEmpty and the inbound unit is not exactly a hopper
    bool isIntoWarehouse() const;

    // Packaging issues: choosing appends an empty slot named `name`;
    // unchoosing removes every slot of that name with its picture.
    void chooseIssue(const QString &name, bool chosen);
    bool isIssueChosen(const QString &name) const;

    // Puts a picked file into slot `index` of a slot list.
    static void setPicture(QProperty<QList<PictureModel>> &slots, int index, const QString &file);

    // Runs the whole save: checks, uploads, the payload, the request, then
    // the follow-ups (the screen is popped by the controller). True when the
    // server took the transaction. On false every entry stays as it was and
    // the operator has seen why.
    virtual QCoro::Task<bool> save(TransactionDialogs dialogs) = 0;
    // The checks of the save after the seal question, up to the first
    // upload. False after the popup.
    virtual bool checkInputs() = 0;

protected:
    // Save steps shared by both screens. Each check shows its popup and
    // gives false when the save must stop.
    // The crew, the selected instruction and container, and the seal.
    bool checkCrewAndSeal();
    // Asks when the seal text differs from the seals on record; false (after
    // the warning) when the operator does not confirm.
    QCoro::Task<bool> confirmSealNumberChangeIfNeeded(TransactionDialogs dialogs);
    // The empty-inbound picture is uploaded (the source is not a hopper).
    bool uploadsEmptyInbound() const;
    bool checkEmptyInboundPicture();
    bool checkLoadedPictures();
    bool checkIssuePictures();
    // The packaging issues go with the transaction: the switch is on and at
    // least one issue is chosen.
    bool sendsIssues() const;
    // "Total Damaged" and "Total Recovered" as whole numbers (0 when empty).
    bool checkIssueCounts();
    // The packaging issue record; none when no issue goes with it, or (after
    // the popup) when a picture cannot be read.
    std::optional<std::optional<TransloadIssueDatum>> issueRecord(const QString &outboundNumber,
                                                                  const QString &transloadType);
    // The water-washing question, when its conditions hold; false otherwise.
    QCoro::Task<bool> askWaterWashingIfNeeded(TransactionDialogs dialogs);
    // Uploads the slots to the transload order; false when the server
    // refused the upload or it failed on the way. Either way the operator
    // has been told why, and that the transaction was not saved for these
    // pictures.
    static QCoro::Task<bool> uploadPictures(QList<PictureModel> slots, QString equipmentId, bool isInboundEquipment);
    QCoro::Task<bool> uploadEmptyInbound();
    // The steps every save takes after its first checks, in this order: the
    // seal question, checkInputs(), the empty-inbound upload, the
    // water-washing question. The water-washing answer; none when the save
    // stops there (or the form is gone).
    QCoro::Task<std::optional<bool>> confirmCheckAndAsk(TransactionDialogs dialogs);
    // The fields of the payload both screens fill alike: order, instruction,
    // cargo, the switches, the outbound equipment, the seals and the crew.
    void fillCommonPayload(AddTransactionModel &model, const transaction::Selections &s) const;
    // The record of the "SCALE TICKET" slot of `slots` (without a picture
    // when the slot has none, without a weight); none, after the popup, when
    // its file cannot be read.
    static std::optional<ScaleTicketDatum> scaleTicketOf(const QList<PictureModel> &slots,
                                                         const std::optional<QString> &outboundNumber);
    // Awaits the transaction request; false when it failed (the service has
    // told the operator).
    static QCoro::Task<bool> sent(QCoro::Task<void> sending);

    QString m_equipmentId;
};

// The bag / big-bag transaction screen's state.
class BagTransactionForm : public TransactionFormBase
{
    Q_OBJECT
public:
    explicit BagTransactionForm(QString equipmentId, QObject *parent = nullptr);

    QProperty<QString> packagingType{QStringLiteral("BAG")};
    QProperty<bool> palletFromInventory{false};
    QProperty<bool> palletRequired{false};
    QProperty<bool> bagFromInventory{false};
    QProperty<bool> scaleWeightNeeded{false};

    // Number of packaging units; shared by the current-transaction and the
    // pallet-instructions sections.
    TextController countController;
    TextControllerList toteWeightControllers;
    TextController scaleWeightController;

    // Pallet instructions.
    QProperty<bool> usingIncompletePallet{false};
    QProperty<bool> splitPallet{false};
    TextControllerList palletNumberControllers;
    TextController currentPackagingQtyController;
    TextController splitPackagingQtyController;
    TextController palletQtyController;
    QProperty<QString> splitInboundNumber;
    QProperty<QString> splitInboundId;

    // Material inventory: entry i is the amount taken from record i.
    TextControllerList palletInventoryControllers;
    TextControllerList bagInventoryControllers;

    // "PARTIAL OUTBOUND EQUIPMENT" (while not loaded), "PACKAGING AFTER LOAD".
    QProperty<QList<PictureModel>> transactionPictures;

    // Shown by the current-transaction section.
    QProperty<QString> capacityKg{QStringLiteral("0")};
    QProperty<QString> totalCount{QStringLiteral("0")};
    QProperty<QString> currentKg{QStringLiteral("0")};
    QProperty<QString> totalKg{QStringLiteral("0")};

    // Whether the crew must include a pallet worker (agri bag or big-bag load).
    bool isPWRequired() const;
    // Tote weights are asked while the packaging type is "tote": the count
    // as a whole number of zero or more, else none.
    std::optional<int> toteFieldCount() const;

    // Pallet-instruction edits, made in the row of instruction `row`.
    void choosePalletSecondSource(int row, const QString &equipmentNumber);
    void editPalletQty(int row, const QString &text);
    void editCurrentPackagingQty(int row, const QString &text);
    void editSplitPackagingQty(int row, const QString &text);
    void setSplitPallet(bool on);
    void setUsingIncompletePallet(bool on);

    QCoro::Task<bool> save(TransactionDialogs dialogs) override;
    // The checks and records of the save without uploads or sending: the
    // payload, or none after the popup naming what is missing or wrong.
    std::optional<AddTransactionModel> preparePayload(bool waterWashingNeeded);

    // Sets the packaging type, the totals and the inventory and pallet flags
    // from the selected instruction and container (also when the count is
    // emptied).
    void loadData();
    // Adds or removes the picture slots that depend on `loaded` and the
    // commodity, and sets `scaleWeightNeeded`.
    void scaleTicketWeightNeededCheck();
    // The checks of the save after the seal, in order, up to the first
    // upload: pictures, then every number typed. False after the popup.
    bool checkInputs() override;

private:
    void onCountChanged(const QString &text);
    // Clears the second source of a split pallet when a reloaded candidate
    // list no longer holds it.
    void dropMissingSecondSource();
    // The pallet instruction of row `row`; none when there is no such row.
    std::optional<Instruction> palletInstruction(int row) const;
    // The number field name the count shows ("Number of bags").
    QString countFieldName() const;
    // How many pallet-number fields the section shows: Pallet Qty, or 1
    // with Split Pallet.
    int palletNumberFieldCount() const;
    // Pallet Qty sets the count; a count the operator typed is replaced
    // with a warning saying so.
    void setCountFromPallets(const QString &count);

    QPropertyNotifier m_loadedWatch;
    // The count Pallet Qty wrote last.
    QString m_countFromPallets;
};

// The bulk transaction screen's state.
class BulkTransactionForm : public TransactionFormBase
{
    Q_OBJECT
public:
    explicit BulkTransactionForm(QString equipmentId, QObject *parent = nullptr);

    // Bulk amount in kilograms.
    TextController amountController;
    // One slot "SCALE TICKET", always required.
    QProperty<QList<PictureModel>> scaleTicketPictures;

    QCoro::Task<bool> save(TransactionDialogs dialogs) override;
    std::optional<AddTransactionModel> preparePayload(bool waterWashingNeeded);

    // The checks of the save after the seal question, up to the first
    // upload. False after the popup.
    bool checkInputs() override;

private:
    // The amount is typed and the scale ticket taken; checked before the
    // seal question.
    bool checkAmountAndTicket();
};

} // namespace yard
