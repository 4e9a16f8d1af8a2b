#pragma once

#include "model/scale/scale_data_model.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace yard {

// The colour words of the scale list. The widgets map them to the theme.
enum class ScaleColour { Red, Orange, Green, Purple, Blue, Teal, Indigo, Amber, BlueGrey };

// "red", "orange", "green", "purple", "blue", "teal" and "indigo" (any case)
// give those colours, "yellow" gives amber, anything else blue-grey.
ScaleColour scaleColourFromWord(const QString &word);

// One scale of the yard's list, with what its last poll left.
struct ScaleEntry
{
    enum class Kind { Zm405, Plc };

    QString name;
    qint64 shortcode = 0;
    QString colorWord;
    ScaleColour color = ScaleColour::BlueGrey;
    QString url;
    Kind kind = Kind::Zm405;
    std::optional<QString> scaleType;
    std::optional<qint64> scaleNumber;

    std::optional<ScaleData> reading; // the last successful poll
    std::optional<QString> status;    // "Offline" after a failed poll

    static constexpr auto kOffline = "Offline";

    // The scale type, lower-cased, is "tipper".
    bool isTipper() const;
    // "zm405" or "plc".
    QString kindName() const;
    // A url that is present but not an http or https address with a host:
    // the scale is shown and never read or commanded.
    bool isMisconfigured() const;
    // PLC: the gateway's scheme, host and port; the number defaults to 1.
    QUrl gatewayBase() const;
    qint64 plcScaleNumber() const;
    // Weight indicator: the host of the url.
    QString host() const;
};

// The scale list file: yard codes (compared without regard to case) to
// {"urls": [...]} with scales and PLC gateways.
class ScaleList
{
public:
    // The scales of `yard` in file order, gateways expanded in place; none
    // when the file has no key for the yard. Throws JsonParseError when the
    // file is no object, or a yard's entry breaks the layout (`urls` absent
    // or no list, a shortcode or scale number that is no whole number, a
    // text that is no text).
    static std::optional<std::vector<ScaleEntry>> forYard(const json::value &document, const QString &yard);
    // The same from the file's bytes: JSON, or a JSON text holding it.
    // Throws JsonParseError for bytes that are no JSON.
    static std::optional<std::vector<ScaleEntry>> fromFile(const QByteArray &body, const QString &yard);
};

} // namespace yard
