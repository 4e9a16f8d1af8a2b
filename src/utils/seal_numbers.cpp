#include "utils/seal_numbers.h"

#include "widgets/common/popups.h"

#include <QLineEdit>
#include <QPointer>

#include <memory>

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
    showErrorSnackBar(refusalText());
    return oldValue;
}

SealNumberInputFormatter *SealNumberInputFormatter::attach(QLineEdit *field, int maxLength)
{
    auto *formatter = new SealNumberInputFormatter(maxLength, field);
    // The last value the field was allowed to hold. A programmatic change is
    // taken as it is; only the operator's edits are checked. textChanged comes
    // before textEdited, so an edit that does not fit leaves `kept` alone.
    auto kept = std::make_shared<QString>(field->text());
    QPointer<QLineEdit> guard(field);
    QObject::connect(field, &QLineEdit::textChanged, formatter, [formatter, kept](const QString &text) {
        if (formatter->fits(text))
            *kept = text;
    });
    QObject::connect(field, &QLineEdit::textEdited, formatter, [formatter, kept, guard](const QString &text) {
        const QString result = formatter->formatEditUpdate(*kept, text);
        if (result == text || !guard)
            return;
        // Put the cursor back where it was before the refused edit, as near as
        // the restored text allows.
        const int cursor = guard->cursorPosition() - (text.size() - result.size());
        guard->setText(result);
        guard->setCursorPosition(qBound(0, cursor, int(result.size())));
    });
    return formatter;
}

} // namespace yard
