#pragma once

#include "model/loading_instruction/loading_instruction_model.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class QGridLayout;
class QLabel;
class QVBoxLayout;

namespace yard {

class OverlayDialog;

// Settles which cargo entry of the selected instruction is worked on and,
// when it has several pallet instructions, which one applies. Picks by itself
// when there is one choice, otherwise asks in a dialog. True when the caller
// may go on. Choices are written to LoadingInstructionController.
QCoro::Task<bool> selectCargoAndPalletInstruction(std::vector<CargoAssigned> cargoAssignedList,
                                                  std::vector<Instruction> instructions);

// The picker's dialog card: cargo cards and pallet-instruction cards, two to
// a row, and "Continue". Redraws when the controller's choices change.
class CargoPalletPickerCard : public QWidget
{
    Q_OBJECT
public:
    CargoPalletPickerCard(std::vector<CargoAssigned> cargo, std::vector<Instruction> instructions,
                          QWidget *parent = nullptr);

    bool asksForCargo() const { return m_cargo.size() > 1; }
    bool asksForPalletInstruction() const { return m_instructions.size() > 1; }
    // The card shown as chosen in each list; -1 when none of its entries is
    // the controller's choice.
    int pickedCargo() const;
    int pickedInstruction() const;

    void tapCargo(int index);
    void tapInstruction(int index);
    // "Continue": answers true when everything asked for is chosen, else
    // shows "Selection Required" and stays.
    void onContinue();
    // The close icon: answers false.
    void onClose();

Q_SIGNALS:
    // Once: the operator's answer.
    void answered(bool proceed);

private:
    void redraw();
    void fillGrid(QGridLayout *grid, int count, int picked, const std::function<QWidget *(int)> &content,
                  const std::function<void(int)> &tap, const QString &cardName);
    void answer(bool proceed);

    std::vector<CargoAssigned> m_cargo;
    std::vector<Instruction> m_instructions;
    int m_tappedCargo = -1;
    int m_tappedInstruction = -1;
    bool m_answered = false;
    QVBoxLayout *m_body = nullptr;
    QWidget *m_lists = nullptr;
    QPropertyNotifier m_cargoWatch;
    QPropertyNotifier m_instructionWatch;
};

// Narrows the controller's selected instruction to `chosen` as its only
// pallet instruction and makes `chosen` the selected pallet instruction.
// The instruction is left alone when it has no pallet information.
void choosePalletInstruction(const Instruction &chosen);

} // namespace yard
