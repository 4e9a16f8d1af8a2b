#include "utils/seal_numbers.h"

#include "config/notices.h"

#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace yard {

QStringList splitSealNumbers(const QString &text)
{
    QStringList seals;
    for (const QString &piece : text.split(QLatin1Char(','))) {
        const QString seal = piece.trimmed();
        if (!seal.isEmpty())
            seals << seal;
    }
    return seals;
}

QString joinSealNumbers(const std::optional<QStringList> &seals)
{
    if (!seals)
        return QString();
    QStringList kept;
    for (const QString &item : *seals) {
        const QString seal = item.trimmed();
        if (!seal.isEmpty())
            kept << seal;
    }
    return kept.join(QLatin1Char(','));
}

SealNumberInputFormatter::SealNumberInputFormatter(int maxLength, QObject *parent)
    : QObject(parent)
    , m_maxLength(maxLength)
{
}

bool SealNumberInputFormatter::fits(const QString &text) const
{
    for (const QString &piece : text.split(QLatin1Char(',')))
        if (piece.trimmed().size() > m_maxLength)
            return false;
    return true;
}

QString SealNumberInputFormatter::refusalText() const
{
    return QStringLiteral("Seal number cannot exceed %1 characters").arg(m_maxLength);
}

QString SealNumberInputFormatter::formatEditUpdate(const QString &oldValue, const QString &newValue) const
{
    if (fits(newValue))
        return newValue;
    notices::error(refusalText());
    return oldValue;
}

namespace {

// Judges every change of the field's text before the field takes it. An
// operator's edit (a key, a paste, a drop) that is refused is undone by the
// field itself, so no signal ever carries the refused text and nothing that
// follows the field sees it. A programmatic text is taken as it is: the field
// keeps it whatever the answer.
class SealNumberValidator : public QValidator
{
public:
    SealNumberValidator(const SealNumberInputFormatter *formatter, QLineEdit *field)
        : QValidator(field)
        , m_formatter(formatter)
        , m_field(field)
    {
    }

    State validate(QString &input, int &) const override
    {
        if (m_formatter->fits(input))
            return Acceptable;
        // An edit the field could undo is the operator's (setText() starts a
        // fresh undo history); a text the program sets is no refusal to tell.
        if (m_field && m_field->isUndoAvailable())
            m_formatter->formatEditUpdate(QString(), input);
        return Invalid;
    }

private:
    const SealNumberInputFormatter *m_formatter;
    QPointer<QLineEdit> m_field;
};

} // namespace

SealNumberInputFormatter *SealNumberInputFormatter::attach(QLineEdit *field, int maxLength)
{
    auto *formatter = new SealNumberInputFormatter(maxLength, field);
    field->setValidator(new SealNumberValidator(formatter, field));
    return formatter;
}

} // namespace yard
