#include "widgets/task_list/temporary_storage/container_list_widget.h"

#include "config/theme.h"
#include "controller/inbound/inbound_transload_controller.h"
#include "utils/launch.h"
#include "widgets/common/action_buttons.h"
#include "widgets/common/basic_search_field.h"
#include "widgets/common/glyph_label.h"
#include "widgets/common/shimmer.h"
#include "widgets/common/tappable_box.h"
#include "widgets/common/text_controller.h"
#include "widgets/task_list/temporary_storage/flow_layout.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"
#include "widgets/transload/available_equipment_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

namespace {

QString numberText(const std::optional<JsonNumber> &value)
{
    return value ? value->toString() : QString();
}

QColor tint(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

QWidget *twoColumns(QWidget *left, QWidget *right)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    return row;
}

// A value line without an icon: "Label: value".
QWidget *plainValueLine(const QString &label, const QString &value)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("cardValueLine"));
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto *caption = new QLabel(label + QStringLiteral(": "), line);
    caption->setObjectName(QStringLiteral("cardValueLabel"));
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(theme::font(13));
    caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme::textSecondary.name()));
    row->addWidget(caption);
    auto *text = new TransferElidedLabel(value, line);
    text->setObjectName(QStringLiteral("cardValue"));
    text->setFont(theme::font(13, 600));
    text->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme::navy.name()));
    row->addWidget(text, 1);
    return line;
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
    auto *card = new TappableBox;
    card->setObjectName(QStringLiteral("containerCard"));
    card->setProperty("selected", selected);
    card->setFixedWidth(310);
    card->setRadius(10);
    card->setCursor(Qt::PointingHandCursor);
    if (selected) {
        card->setFill(tint(theme::transferGreen, 30));
        card->setOutline(theme::transferGreen, 2);
    } else {
        card->setFill(theme::transferCardTint);
    }
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);

    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(new GlyphLabel(QStringLiteral("bookmark"), theme::textSecondary, 15, card));
    auto *caption = new QLabel(QStringLiteral("Eq #: "), card);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(theme::font(13));
    caption->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme::textSecondary.name()));
    first->addWidget(caption);
    auto *number = new TransferElidedLabel(container.equipmentNumber.value_or(QString()), card);
    number->setObjectName(QStringLiteral("containerNumber"));
    number->setFont(theme::font(14, 700));
    number->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme::navy.name()));
    first->addWidget(number, 1);
    const QString status = container.equipmentStatus.value_or(QString());
    const QColor statusColor = containerStatusColor(status);
    auto *chip = new QLabel(status, card);
    chip->setObjectName(QStringLiteral("containerStatusChip"));
    chip->setTextFormat(Qt::PlainText);
    chip->setFont(theme::font(11, 700));
    chip->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 2px 8px;")
                            .arg(statusColor.name(), tint(statusColor, 51).name(QColor::HexArgb)));
    first->addWidget(chip);
    column->addLayout(first);

    auto *divider = new QFrame(card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::divider.name()));
    column->addWidget(divider);

    QStringList seals;
    for (const QString &seal : container.sealNumber)
        seals << seal;
    column->addWidget(twoColumns(plainValueLine(QStringLiteral("SS Line"), container.shippingLine.value_or(QString())),
                                 plainValueLine(QStringLiteral("Yard"), container.lastLocation.value_or(QString()))));
    const QString max = container.maxWeight ? container.maxWeight->toString() + QStringLiteral(" KG") : QString();
    column->addWidget(twoColumns(plainValueLine(QStringLiteral("Max"), max),
                                 plainValueLine(QStringLiteral("Tare"), numberText(container.tareWeight))));
    column->addWidget(twoColumns(plainValueLine(QStringLiteral("Loaded"), numberText(container.loadedAmount)),
                                 plainValueLine(QStringLiteral("Seal"), seals.join(QLatin1Char(',')))));
    return card;
}

ContainerListWidget::ContainerListWidget(OutboundEquipementDatum selectedContainer, TapCallback onTapped,
                                         QWidget *parent)
    : QWidget(parent)
    , m_selected(std::move(selectedContainer))
    , m_onTapped(std::move(onTapped))
{
    setObjectName(QStringLiteral("containerListWidget"));
    InboundTransloadController &controller = InboundTransloadController::to();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("Container"), this);
    title->setObjectName(QStringLiteral("containerListTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(18, 700));
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme::navy.name()));
    header->addWidget(title);
    header->addStretch(1);
    auto *add = new ActionTitleButton(QStringLiteral("Add Container"), theme::accentRed, [] {
        showAllAvailableEquipement();
    }, this);
    add->setObjectName(QStringLiteral("addContainerButton"));
    add->setFixedWidth(150);
    m_add = add;
    header->addWidget(add);
    auto *text = new TextController(controller.outboundEquipmentSearchField.value(), this);
    BasicSearchField::Options options;
    options.hintText = QStringLiteral("Search...");
    options.controller = text;
    options.width = 150;
    options.showSearchButton = false;
    options.onChanged = [](const QString &value) {
        InboundTransloadController &c = InboundTransloadController::to();
        c.outboundEquipmentSearchField = value;
        launch(c.onSearchChangedOutboundEquipement(value), QStringLiteral("container search"));
    };
    m_search = new BasicSearchField(options, this);
    m_search->setObjectName(QStringLiteral("containerSearchField"));
    header->addWidget(m_search);
    column->addLayout(header);

    m_body = new QWidget(this);
    m_flow = new FlowLayout(m_body, 10, 10);
    column->addWidget(m_body);

    m_listNotifier = controller.outboundEquipment.addNotifier([this] { rebuild(); });
    m_busyNotifier = controller.isLoadingOutboundEquipment.addNotifier([this] { rebuild(); });
    rebuild();
}

void ContainerListWidget::setSelectedContainer(const OutboundEquipementDatum &container)
{
    m_selected = container;
    rebuild();
}

QList<TappableBox *> ContainerListWidget::cards() const
{
    QList<TappableBox *> out;
    for (const QPointer<TappableBox> &card : m_cards)
        if (card)
            out.append(card);
    return out;
}

void ContainerListWidget::rebuild()
{
    m_cards.clear();
    // Old cards go later: the rebuild may come from a tap on one of them.
    while (QLayoutItem *item = m_flow->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    const InboundTransloadController &controller = InboundTransloadController::to();
    if (controller.isLoadingOutboundEquipment.value()) {
        auto *placeholder = shimmerCard(180, 120);
        placeholder->setObjectName(QStringLiteral("containerListPlaceholder"));
        m_flow->addWidget(placeholder);
    } else if (controller.outboundEquipment.value().data.empty()) {
        auto *empty = new QLabel(QStringLiteral("No containers found"));
        empty->setObjectName(QStringLiteral("containerListEmpty"));
        empty->setTextFormat(Qt::PlainText);
        empty->setFont(theme::font(14));
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textSecondary.name()));
        m_flow->addWidget(empty);
    } else {
        const QString selectedId = m_selected.equipmentId.value_or(QString());
        for (const OutboundEquipementDatum &container : controller.outboundEquipment.value().data) {
            const bool selected = !selectedId.isEmpty() && container.equipmentId.value_or(QString()) == selectedId;
            TappableBox *card = containerCard(container, selected);
            card->setOnTap([this, container] {
                if (m_onTapped)
                    m_onTapped(container);
            });
            m_flow->addWidget(card);
            m_cards.append(card);
        }
    }
    m_flow->invalidate();
    updateGeometry();
}

} // namespace yard
