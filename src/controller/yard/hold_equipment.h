#pragma once

#include <QObject>
#include <QProperty>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace yard {

// The work of one hold dialog: the unit it holds, the reasons chosen (in the
// order chosen) and the hold sent for them. The reasons on offer are
// `YardController::holdReasonList`, shared by every hold dialog.
class HoldEquipment : public QObject
{
    Q_OBJECT
public:
    static constexpr auto kNoReasonText = "Please select at least one reason.";
    static constexpr auto kNoIdText = "This container has no equipment id";
    static constexpr auto kSavedText = "Hold saved";

    HoldEquipment(QString equipmentId, QString equipmentNumber, QObject *parent = nullptr);

    QString equipmentId() const { return m_equipmentId; }
    QString equipmentNumber() const { return m_equipmentNumber; }

    // The names of the chosen reasons, in the order they were chosen.
    QProperty<QStringList> chosenReasons;

    // Empties the reasons on offer and loads them again (not waited for).
    void loadReasons();
    // A tap on a reason: a chosen one is unchosen (its first place),
    // another is appended.
    void toggle(const QString &name);
    bool isChosen(const QString &name) const { return chosenReasons.value().contains(name); }

    // Puts the unit on hold now for the chosen reasons. Nothing is sent
    // without a reason ("Please select at least one reason.") or without an
    // id. Taken: the server's `messages` (or "Hold saved") show and the
    // selected yard record is read again, true; also when the dialog was
    // closed meanwhile. Refused: the server's `messages` show, the selected
    // record is read again and the choice stays, false. A failure whose
    // outcome is unknown is read back and told with what the unit shows
    // (YardController::answerFailedChange()); any other failure is shown
    // once; false.
    QCoro::Task<bool> save();

private:
    QString m_equipmentId;
    QString m_equipmentNumber;
};

} // namespace yard
