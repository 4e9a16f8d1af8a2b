/*
 * Shows the controller's outbound containers as cards, with a button that opens the available
 * equipment and a search field. The containers and the search text live in the shared
 * InboundTransloadController; the panel holds the selected container, the tap callback and the
 * button. Cards are built from the controller's list on request, and the one whose equipment id
 * matches m_selected is marked. A tap only passes the container to the owner, and the mark moves
 * when setSelectedContainer is called.
 */
#include "widgets/task_list/temporary_storage/container_list_widget.h"

#include "controller/transload/inbound_transload_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/action_buttons.h"
#include "widgets/theme.h"
#include "widgets/transload/available_equipment_dialog.h"

#include <QHBoxLayout>

namespace yard {

namespace {

// An absent number gives an empty text, which is how the card receives every missing value.
QString numberText(const std::optional<JsonNumber> &value)
{
    return value ? value->toString() : QString();
}

} // namespace

TransferCardContent containerCardContent(const OutboundEquipementDatum &container, bool selected)
{
    TransferCardContent content;
    content.selected = selected;
    content.first = {QStringLiteral("bookmark"), QStringLiteral("Eq #"), container.equipmentNumber.value_or(QString())};
    content.status = container.equipmentStatus.value_or(QString());
    // Seals are joined by a comma without a space: "A1" and "B2" become "A1,B2", and a container
    // without seals gives an empty text.
    QStringList seals;
    for (const QString &seal : container.sealNumber)
        seals << seal;
    // The unit is added only to a present weight, so a missing maximum leaves the line empty
    // instead of showing a lone " KG".
    const QString max = container.maxWeight ? container.maxWeight->toString() + QStringLiteral(" KG") : QString();
    content.lines = {
        {{QString(), QStringLiteral("SS Line"), container.shippingLine.value_or(QString())},
         {QString(), QStringLiteral("Yard"), container.lastLocation.value_or(QString())}},
        {{QString(), QStringLiteral("Max"), max}, {QString(), QStringLiteral("Tare"), numberText(container.tareWeight)}},
        {{QString(), QStringLiteral("Loaded"), numberText(container.loadedAmount)},
         {QString(), QStringLiteral("Seal"), seals.join(QLatin1Char(','))}},
    };
    return content;
}

ContainerListWidget::ContainerListWidget(OutboundEquipementDatum selectedContainer, TapCallback onTapped,
                                         QWidget *parent)
    : TransferCardPanel({QStringLiteral("containerListWidget"), QStringLiteral("Container"),
                         QStringLiteral("containerListTitle"), QStringLiteral("containerCardGrid"),
                         QStringLiteral("No containers found"), QStringLiteral("containerListEmpty")},
                        10, TransferCardDelegate::Kind::Container, parent)
    , m_selected(std::move(selectedContainer))
    , m_onTapped(std::move(onTapped))
{
    InboundTransloadController &controller = InboundTransloadController::to();
    // The click handler captures nothing, so it depends on neither the panel nor the selected
    // container.
    auto *add = new ActionTitleButton(QStringLiteral("Add Container"), theme::accentRed, [] {
        openAvailableEquipment();
    }, this);
    add->setObjectName(QStringLiteral("addContainerButton"));
    add->setFixedWidth(150);
    m_add = add;
    header()->addWidget(add);
    addSearchField(controller.outboundEquipmentSearchField.value(),
                   [&c = controller](const QString &value) {
                       // The text goes into the controller first; the next panel built fills its
                       // search field from there.
                       c.outboundEquipmentSearchField = value;
                       launch(c.onSearchChangedOutboundEquipement(value), QStringLiteral("container search"));
                   },
                   QStringLiteral("containerSearchField"));
    addCardGrid(
        &controller.outboundEquipment,
        [&controller] { return int(controller.outboundEquipment.value().data.size()); },
        [this, &controller](int row) {
            // Reads the list anew on each call and does not check the row, so the caller must stay
            // below the count given by the lambda before it.
            const OutboundEquipementDatum &container = controller.outboundEquipment.value().data[std::size_t(row)];
            const QString selectedId = m_selected.equipmentId.value_or(QString());
            // Matching is by equipment id alone. An empty selected id matches nothing; without
            // that check, containers lacking an id would all appear selected.
            return containerCardContent(container,
                                        !selectedId.isEmpty() && container.equipmentId.value_or(QString()) == selectedId);
        },
        [this](int row) { tapRow(row); });
}

void ContainerListWidget::setSelectedContainer(const OutboundEquipementDatum &container)
{
    // The whole container is replaced, but only its equipment id decides which card is marked. It
    // must be in place before selectionChanged, since the row builder reads it.
    m_selected = container;
    selectionChanged();
}

void ContainerListWidget::tapRow(int row)
{
    // The row is checked against the list as it is at the moment of the tap, so a row beyond a
    // list that has since shrunk is ignored.
    const auto &containers = InboundTransloadController::to().outboundEquipment.value().data;
    if (row < 0 || std::size_t(row) >= containers.size() || !m_onTapped)
        return;
    // A copy: the owner's answer may load the list anew.
    const OutboundEquipementDatum container = containers[std::size_t(row)];
    m_onTapped(container);
}

} // namespace yard
