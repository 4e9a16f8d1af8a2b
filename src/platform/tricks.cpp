/*
 * Reads YARD_TRICKS_OFF into a bit mask once and answers from that mask whether a trick is on. One
 * table links tricks and names for both the parsing and the reverse lookup, so a trick missing
 * from it could not be switched off, not even by "all".
 */
#include "platform/tricks.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <array>
#include <utility>

namespace yard::tricks {

namespace {

constexpr std::array kNames{
    std::pair{Trick::LocalTimeZone, "time-zone"},
    std::pair{Trick::FontsAhead, "fonts-ahead"},
    std::pair{Trick::PicturesAhead, "pictures-ahead"},
    std::pair{Trick::LateParts, "late-parts"},
    std::pair{Trick::OwnPages, "own-pages"},
    std::pair{Trick::GiveBack, "give-back"},
    std::pair{Trick::CaBundle, "ca-bundle"},
};

// One bit per trick switched off.
unsigned switchedOff()
{
    static const unsigned off = [] {
        unsigned bits = 0;
        const QByteArray names = qgetenv("YARD_TRICKS_OFF");
        for (const QByteArray &given : names.split(',')) {
            // Spaces around a name are dropped and unknown names set nothing: "time-zone,
            // ca-bundle" sets bits 0 and 6, a mask of 65.
            const QByteArray name = given.trimmed();
            for (const auto &[trick, known] : kNames) {
                if (name == "all" || name == known)
                    bits |= 1u << unsigned(trick);
            }
        }
        return bits;
    }();
    return off;
}

} // namespace

bool isOn(Trick trick)
{
    return (switchedOff() & (1u << unsigned(trick))) == 0;
}

const char *nameOf(Trick trick)
{
    for (const auto &[known, name] : kNames) {
        if (known == trick)
            return name;
    }
    return "";
}

} // namespace yard::tricks
