#include "widgets/task_list/temporary_storage/container_list_widget.h"

#include "controller/inbound/inbound_transload_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/action_buttons.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/theme.h"
#include "widgets/transload/available_equipment_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

namespace {

QString numberText(const std::optional<JsonNumber> &value)
{
    return value ? value->toString() : QString();
}

QString containerStatusSuffix(const QString &status)
{
    if (status == QLatin1String("EMPTY"))
        return QStringLiteral("Empty");
    if (status == QLatin1String("PARTIAL"))
        return QStringLiteral("Partial");
    return QStringLiteral("Other");
}

} // namespace

QColor containerStatusColor(const QString &status)
{
    if (status == QLatin1String("EMPTY"))
        return theme::transferGreen;
    if (status == QLatin1String("PARTIAL"))
        return theme::transferOrange;
    return theme::transferStatusRed;
}

TappableBox *containerCard(const OutboundEquipementDatum &container, bool selected)
{
    QVBoxLayout *column = nullptr;
    TappableBox *card = selectableTransferCard(QStringLiteral("containerCard"), selected, column);

    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(new GlyphLabel(QStringLiteral("bookmark"), theme::textSecondary, 15, card));
    auto *caption = new QLabel(QStringLiteral("Eq #: "), card);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(theme::font(13));
    theme::setTextColor(caption, theme::textSecondary);
    first->addWidget(caption);
    auto *number = new TransferElidedLabel(container.equipmentNumber.value_or(QString()), card);
    number->setObjectName(QStringLiteral("containerNumber"));
    number->setFont(theme::font(14, 700));
    theme::setTextColor(number, theme::navy);
    first->addWidget(number, 1);
    const QString status = container.equipmentStatus.value_or(QString());
    auto *chip = new QLabel(status, card);
    // Named after its status, by which the style sheet colours it.
    chip->setObjectName(QStringLiteral("containerStatusChip") + containerStatusSuffix(status));
    chip->setTextFormat(Qt::PlainText);
    chip->setFont(theme::font(11, 700));
    first->addWidget(chip);
    column->addLayout(first);

    column->addWidget(cardDivider(card));

    QStringList seals;
    for (const QString &seal : container.sealNumber)
        seals << seal;
    column->addWidget(
        cardTwoColumns(cardPlainValueLine(QStringLiteral("SS Line"), container.shippingLine.value_or(QString())),
                       cardPlainValueLine(QStringLiteral("Yard"), container.lastLocation.value_or(QString()))));
    const QString max = container.maxWeight ? container.maxWeight->toString() + QStringLiteral(" KG") : QString();
    column->addWidget(cardTwoColumns(cardPlainValueLine(QStringLiteral("Max"), max),
                                     cardPlainValueLine(QStringLiteral("Tare"), numberText(container.tareWeight))));
    column->addWidget(
        cardTwoColumns(cardPlainValueLine(QStringLiteral("Loaded"), numberText(container.loadedAmount)),
                       cardPlainValueLine(QStringLiteral("Seal"), seals.join(QLatin1Char(',')))));
    return card;
}

ContainerListWidget::ContainerListWidget(OutboundEquipementDatum selectedContainer, TapCallback onTapped,
                                         QWidget *parent)
    : CardFlowPanel({QStringLiteral("containerListWidget"), QStringLiteral("Container"),
                     QStringLiteral("containerListTitle"), QStringLiteral("containerListPlaceholder"),
                     QStringLiteral("No containers found"), QStringLiteral("containerListEmpty")},
                    10, parent)
    , m_selected(std::move(selectedContainer))
    , m_onTapped(std::move(onTapped))
{
    InboundTransloadController &controller = InboundTransloadController::to();
    auto *add = new ActionTitleButton(QStringLiteral("Add Container"), theme::accentRed, [] {
        showAllAvailableEquipement();
    }, this);
    add->setObjectName(QStringLiteral("addContainerButton"));
    add->setFixedWidth(150);
    m_add = add;
    header()->addWidget(add);
    addSearchField(controller.outboundEquipmentSearchField.value(),
                   [](const QString &value) {
                       InboundTransloadController &c = InboundTransloadController::to();
                       c.outboundEquipmentSearchField = value;
                       launch(c.onSearchChangedOutboundEquipement(value), QStringLiteral("container search"));
                   },
                   QStringLiteral("containerSearchField"));
    addCardFlow();

    connect(&controller.outboundEquipment, &LoadState::changed, this, &ContainerListWidget::rebuild);
    connect(&controller.outboundEquipment, &LoadState::busyChanged, this, &ContainerListWidget::rebuild);
    rebuild();
}

void ContainerListWidget::setSelectedContainer(const OutboundEquipementDatum &container)
{
    m_selected = container;
    rebuild();
}

void ContainerListWidget::rebuild()
{
    const InboundTransloadController &controller = InboundTransloadController::to();
    const bool empty = controller.outboundEquipment.value().data.empty();
    rebuildCards(controller.outboundEquipment.isBusy(), empty, [&] {
        const QString selectedId = m_selected.equipmentId.value_or(QString());
        for (const OutboundEquipementDatum &container : controller.outboundEquipment.value().data) {
            const bool selected = !selectedId.isEmpty() && container.equipmentId.value_or(QString()) == selectedId;
            TappableBox *card = containerCard(container, selected);
            card->setOnTap([this, container] {
                if (m_onTapped)
                    m_onTapped(container);
            });
            addCard(card);
        }
    });
}

} // namespace yard
