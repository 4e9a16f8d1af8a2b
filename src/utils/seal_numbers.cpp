/*
 * Turns comma-separated seal text into a list and back, and judges edits of such text against a
 * length limit. Lengths are taken after trimming, and formatEditUpdate() settles an edit through
 * allows(), so a refused one leaves the old text whole.
 */
#include "utils/seal_numbers.h"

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

bool SealNumberInputFormatter::allows(const QString &oldValue, const QString &newValue) const
{
    // Holds only the old pieces already over the limit, repeats included; shorter ones need no
    // match.
    QStringList unchanged;
    for (const QString &piece : oldValue.split(QLatin1Char(',')))
        if (piece.trimmed().size() > m_maxLength)
            unchanged << piece.trimmed();
    for (const QString &piece : newValue.split(QLatin1Char(','))) {
        const QString seal = piece.trimmed();
        // removeOne() uses up one old entry per match: with a limit of 7, "ABCDEFGH" may become
        // "ABCDEFGH,1", but not "ABCDEFGH,ABCDEFGH", whose second copy finds no entry left.
        if (seal.size() > m_maxLength && !unchanged.removeOne(seal))
            return false;
    }
    return true;
}

QString SealNumberInputFormatter::refusalText() const
{
    return QStringLiteral("Seal number cannot exceed %1 characters").arg(m_maxLength);
}

QString SealNumberInputFormatter::formatEditUpdate(const QString &oldValue, const QString &newValue) const
{
    return allows(oldValue, newValue) ? newValue : oldValue;
}

} // namespace yard
