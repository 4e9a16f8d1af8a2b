#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace yard {

// Seal numbers are typed as one comma-separated text and travel as a list.

// The pieces between commas, trimmed, without the empty ones, in order.
QStringList splitSealNumbers(const QString &text);
// The trimmed, non-empty items joined by "," (no blank); none is empty.
QString joinSealNumbers(const std::optional<QStringList> &seals);

// Limits each seal number of a field to `maxLength` characters. An edit that
// makes a trimmed piece longer is refused as a whole (the field shows
// refusalText());
// everything else is kept as typed, also a longer seal that the field held
// already (one recorded before the limit) as long as it stays as it was.
class SealNumberInputFormatter : public QObject
{
    Q_OBJECT
public:
    explicit SealNumberInputFormatter(int maxLength = 7, QObject *parent = nullptr);

    int maxLength() const { return m_maxLength; }
    // Whether every trimmed piece of `text` fits.
    bool fits(const QString &text) const;
    // Whether `newValue` may follow `oldValue`: each trimmed piece that does
    // not fit was in `oldValue` already, exactly so, one for one.
    bool allows(const QString &oldValue, const QString &newValue) const;
    // The value the field keeps when `newValue` is proposed over `oldValue`.
    QString formatEditUpdate(const QString &oldValue, const QString &newValue) const;
    // The popup's text: "Seal number cannot exceed 7 characters".
    QString refusalText() const;

private:
    int m_maxLength;
};

} // namespace yard
