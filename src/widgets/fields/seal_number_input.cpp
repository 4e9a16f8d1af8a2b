#include "widgets/fields/seal_number_input.h"

#include "widgets/overlays/popups.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QValidator>

namespace yard {

namespace {

// Judges every change of the field's text before the field takes it. An
// operator's edit (a key, a paste, a drop) that is refused is undone by the
// field itself, so no signal ever carries the refused text and nothing that
// follows the field sees it. An edit is judged against the text the field
// held before it, so that a longer seal the field was given (one recorded
// before the limit) can stay while the rest is edited. A programmatic text
// is taken as it is: the field keeps it, and stays ready to judge the next
// edit.
class SealNumberValidator : public QValidator
{
public:
    SealNumberValidator(const SealNumberInputFormatter *formatter, QLineEdit *field)
        : QValidator(field)
        , m_formatter(formatter)
        , m_field(field)
        , m_held(field->text())
    {
        QObject::connect(field, &QLineEdit::textChanged, this, [this](const QString &text) { m_held = text; });
    }

    State validate(QString &input, int &) const override
    {
        if (m_formatter->allows(m_held, input))
            return Acceptable;
        // An edit the field could undo is the operator's (setText() starts a
        // fresh undo history); a text the program sets is no refusal to tell.
        if (!m_field || !m_field->isUndoAvailable())
            return Acceptable;
        // The field may ask about one refused edit more than once (on a real
        // keyboard it does): the operator is told once per edit, and again
        // for the next key that is refused.
        if (input != m_lastRefused) {
            m_lastRefused = input;
            auto *self = const_cast<SealNumberValidator *>(this);
            QTimer::singleShot(0, self, [self] { self->m_lastRefused.clear(); });
            // Told in a turn of its own, once the edit has been answered.
            QTimer::singleShot(0, qApp, [text = m_formatter->refusalText()] { showErrorSnackBar(text); });
            // The refusal's popup takes the focus while the field is still
            // inside the edit, and the field may then announce the refused
            // text before it undoes the edit without a word. Once the edit
            // has settled, the field's text is announced again, so whatever
            // follows the field ends with what the field shows.
            QTimer::singleShot(0, m_field, [field = m_field] {
                if (field)
                    Q_EMIT field->textChanged(field->text());
            });
        }
        return Invalid;
    }

private:
    mutable QString m_lastRefused;
    const SealNumberInputFormatter *m_formatter;
    QPointer<QLineEdit> m_field;
    QString m_held;
};

} // namespace

SealNumberInputFormatter *attachSealNumberInput(QLineEdit *field, int maxLength)
{
    auto *formatter = new SealNumberInputFormatter(maxLength, field);
    field->setValidator(new SealNumberValidator(formatter, field));
    return formatter;
}

} // namespace yard
