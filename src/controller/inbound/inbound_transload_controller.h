/*
 * Keeps the picked container size and two search texts as observable properties, so bound views
 * can follow a change, and returns them to their starting values at sign-out.
 */
#pragma once

#include "controller/registry.h"
#include <QStringList>
#include <QProperty>

namespace yard {


class InboundTransloadController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(InboundTransloadController)
    // The transload workspace's state; it loads with the transload screen.
    QProperty<QStringList> containerSizeCodes{QStringList{
        QStringLiteral("20SD"), QStringLiteral("40HC"), QStringLiteral("40HR"), QStringLiteral("40OT"),
        QStringLiteral("40SD"), QStringLiteral("40SR"), QStringLiteral("45HC"), QStringLiteral("45SD"),
        QStringLiteral("53HC"), QStringLiteral("53SD"), QStringLiteral("60HC"), QStringLiteral("60SD")}};
    QProperty<QString> selectedContainerSize{QStringLiteral("20SD")};
    QProperty<QString> bookingSearch;
    QProperty<QString> outboundSearch;
    void resetForSignOut() override
    {
        // Must stay equal to the initialiser of selectedContainerSize and be one of
        // containerSizeCodes. The code list itself is the same for every operator and is not
        // reset.
        selectedContainerSize = QStringLiteral("20SD");
        bookingSearch = QString();
        outboundSearch = QString();
    }
};

} // namespace yard
