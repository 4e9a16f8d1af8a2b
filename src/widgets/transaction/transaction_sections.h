#pragma once

#include "model/picture_model.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/transaction/transaction_parts.h"

#include <QList>
#include <QPointer>
#include <QProperty>
#include <QPropertyNotifier>

class QLabel;
class QLineEdit;

namespace yard {

class ChipFlowLayout;
class EmployeeChip;
class TextController;

// "Additional Details (Required)": the seal numbers (each at most 7
// characters) and the pictures a loaded container needs.
class AdditionalDetails : public TransactionSection
{
    Q_OBJECT
public:
    AdditionalDetails(TextController &sealController, QProperty<QList<PictureModel>> &pictures,
                      QWidget *parent = nullptr);

    QLineEdit *sealField() const { return m_seal; }

private:
    QLineEdit *m_seal = nullptr;
};

// "Packaging Issues": the chosen issues' pictures and the damaged and
// recovered counts; the plus button opens "Add Packaging Issue".
class Issues : public TransactionSection
{
    Q_OBJECT
public:
    Issues(QProperty<QList<PictureModel>> &issuePictures, TextController &damagedController,
           TextController &recoveredController, QWidget *parent = nullptr);

    QPointer<OverlayDialog> openAddPackagingIssue();
    PictureSlotRow *pictureRow() const { return m_pictures; }

private:
    QProperty<QList<PictureModel>> &m_issuePictures;
    PictureSlotRow *m_pictures = nullptr;
};

// The "Add Packaging Issue" dialog: one chip per packaging issue choice
// (as the list stood when it opened), selected while a slot of that name is
// in `issuePictures`; choosing appends a slot, unchoosing removes every slot
// of the name with its picture.
class AddPackagingIssueDialog : public OverlayCard
{
    Q_OBJECT
public:
    static constexpr auto kFetchingText = "Fetching available Packaging Issues";

    explicit AddPackagingIssueDialog(QProperty<QList<PictureModel>> &issuePictures, QWidget *parent = nullptr);

    void setHandle(QPointer<OverlayDialog> handle) { m_handle = handle; }
    QList<EmployeeChip *> chips() const;
    // The tap on the chip of `name`.
    void toggle(const QString &name);

private:
    void rebuildChips();

    QProperty<QList<PictureModel>> &m_issuePictures;
    QStringList m_names;
    QPointer<OverlayDialog> m_handle;
    QWidget *m_chipHolder = nullptr;
    ChipFlowLayout *m_flow = nullptr;
    QList<QPointer<EmployeeChip>> m_chips;
    QPropertyNotifier m_watch;
};

// The empty-inbound section: a comment and one picture of the emptied
// inbound equipment.
class EmptyInbound : public TransactionSection
{
    Q_OBJECT
public:
    EmptyInbound(TextController &commentController, QProperty<QString> &emptyInboundPicture,
                 QWidget *parent = nullptr);

    SinglePictureSlot *pictureSlot() const { return m_slot; }

private:
    SinglePictureSlot *m_slot = nullptr;
};

} // namespace yard
