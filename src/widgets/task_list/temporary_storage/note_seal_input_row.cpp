/*
 * Lays out one or two labelled input cards in a row and ties each field to a text controller of
 * the owner. fieldCard builds a card, links its field in both directions and hands the field back
 * through a pointer, which fills m_seal and m_notes.
 */
#include "widgets/task_list/temporary_storage/note_seal_input_row.h"

#include "controller/text_controller.h"
#include "widgets/fields/seal_number_input.h"
#include "widgets/theme.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yard {

namespace {

// A white card with the field's label over the field; the field follows the
// owner's text both ways.
QWidget *fieldCard(const QString &label, const QString &hint, TextController *text, const QString &name,
                   QLineEdit **editOut, QWidget *parent)
{
    auto *card = new QWidget(parent);
    card->setObjectName(QStringLiteral("noteSealCard"));
    // A plain QWidget paints a style sheet background only with this attribute.
    card->setAttribute(Qt::WA_StyledBackground);
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(10);
    shadow->setOffset(0, 2);
    shadow->setColor(theme::softShadow);
    card->setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(6);
    auto *caption = new QLabel(label, card);
    caption->setObjectName(QStringLiteral("noteSealLabel"));
    // Plain text keeps QLabel from reading markup in the label.
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(theme::font(theme::TextStyle::bodyStrong));
    column->addWidget(caption);
    auto *edit = new QLineEdit(card);
    edit->setObjectName(name);
    edit->setPlaceholderText(hint);
    edit->setFont(theme::font(theme::TextStyle::body));
    // Without a controller the field still works but is tied to nothing. The first text is set
    // before the connections exist, so filling the field does not write back to the controller.
    if (text) {
        edit->setText(text->text());
        QObject::connect(text, &TextController::textChanged, edit, [edit](const QString &value) {
            // Typing "A1" sends it to the controller; if that reports "A1" back, the texts are
            // equal and the round ends. The check also spares the cursor, which setText would move
            // to the end.
            if (edit->text() != value)
                edit->setText(value);
        });
        QObject::connect(edit, &QLineEdit::textChanged, text, [text](const QString &value) { text->setText(value); });
    }
    column->addWidget(edit);
    *editOut = edit;
    return card;
}

} // namespace

// Both cards have stretch 1 and share the width equally; without the seal card, the notes card
// takes the whole row and m_seal stays null.
NoteSealInputRow::NoteSealInputRow(bool showSeal, TextController *sealNumber, TextController *notes, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("noteSealInputRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(12);
    if (showSeal) {
        row->addWidget(fieldCard(QStringLiteral("Seal Number"), QStringLiteral("Enter seal number"), sealNumber,
                                 QStringLiteral("sealNumberField"), &m_seal, this),
                       1);
        // Must follow fieldCard, which is what sets m_seal.
        attachSealNumberInput(m_seal);
    }
    row->addWidget(fieldCard(QStringLiteral("Notes (Optional)"), QStringLiteral("Enter any notes here"), notes,
                             QStringLiteral("notesField"), &m_notes, this),
                   1);
}

} // namespace yard
