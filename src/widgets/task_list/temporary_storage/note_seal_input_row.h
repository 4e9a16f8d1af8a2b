#pragma once

#include <QWidget>

class QLineEdit;

namespace yard {

class TextController;

// The seal-number and notes fields of the transfer screens, side by side in
// equal white cards. The seal field shows only when asked for; both texts
// belong to the owning screen.
class NoteSealInputRow : public QWidget
{
    Q_OBJECT
public:
    NoteSealInputRow(bool showSeal, TextController *sealNumber, TextController *notes, QWidget *parent = nullptr);

    // None while the seal field is hidden.
    QLineEdit *sealField() const { return m_seal; }
    QLineEdit *notesField() const { return m_notes; }

private:
    QLineEdit *m_seal = nullptr;
    QLineEdit *m_notes = nullptr;
};

} // namespace yard
