/*
 * Takes the selected yard from CurrentYard at construction and again at sign-out, when type and
 * searches return to their defaults.
 */
#include "controller/yard_controller.h"

#include "controller/current_yard.h"

namespace yard {

YardController::YardController()
{
    selectedYard = CurrentYard::value();
}

void YardController::onSearchChangedInbound(QString text)
{
    Q_UNUSED(text);
}

void YardController::resetForSignOut()
{
    selectedType = QStringLiteral("ALL");
    equipmentSearch = QString();
    referenceSearch = QString();
    selectedYard = CurrentYard::value();
}

} // namespace yard
