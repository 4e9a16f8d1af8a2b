/*
 * Draws the top of the transaction screens: a title bar with switches, and a list of read-only
 * information cards. Both widgets subscribe to observable state in shared controllers and answer a
 * change by building their contents anew instead of patching them. The bar rebuilds only when the
 * warehouse flag changes, since that decides which switches exist, while the switches themselves
 * follow the screen's own flags. The cards rebuild when any of the watched selections changes, and
 * take their values from one source or another depending on the kind of selection.
 */
#include "widgets/transaction/transload_app_bar.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/launch.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/theme.h"
#include "widgets/transaction/transaction_parts.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

TransloadAppBar::TransloadAppBar(QProperty<bool> &loaded, QProperty<bool> &issues, QProperty<bool> &inboundEmpty,
                                 QWidget *parent)
    : QWidget(parent)
    , m_loaded(loaded)
    , m_issues(issues)
    , m_inboundEmpty(inboundEmpty)
{
    setObjectName(QStringLiteral("transloadAppBar"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    // The notifier does not run on registration, so the first bar comes from the direct call
    // below.
    m_warehouse = InboundTransloadController::to().isIntoWarehouse.addNotifier([this] { rebuild(); });
    rebuild();
}

void TransloadAppBar::rebuild()
{
    // There is no bar yet on the first pass. Later the old one is deleted when control is back in
    // the event loop, so code still running inside it can finish first.
    if (m_bar)
        m_bar->deleteLater();
    auto *switches = new QWidget;
    switches->setObjectName(QStringLiteral("transactionSwitches"));
    auto *row = new QHBoxLayout(switches);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);
    row->addWidget(labelledSwitch(QStringLiteral("Inbound source empty?"), m_inboundEmpty,
                                  QStringLiteral("inbound_source_empty_switch"), switches));
    InboundTransloadController &transload = InboundTransloadController::to();
    // For a move into the warehouse the switch is left out, but its flag is not reset here and
    // keeps its last value for when the switch returns.
    if (!transload.isIntoWarehouse.value()) {
        row->addWidget(labelledSwitch(QStringLiteral("Loaded"), m_loaded, QStringLiteral("loaded_switch"), switches,
                                      [](bool on) { qDebug() << "Loaded switch:" << on; }));
    }
    row->addWidget(labelledSwitch(QStringLiteral("Issues"), m_issues, QStringLiteral("issues_switch"), switches,
                                  [&transload](bool on) {
                                      // Only switching on starts the reload. The controller is
                                      // captured by reference, which works after this method has
                                      // returned because it names the object behind to() and not a
                                      // local.
                                      if (on)
                                          launch(transload.getPackagingIssues(),
                                                 QStringLiteral("packaging issues"));
                                  }));
    m_bar = new CustomizedAppBar(QStringLiteral("Transaction"), {switches}, true, {}, this);
    m_column->addWidget(m_bar);
}

namespace {

// A missing value becomes a dash. A text that is present but empty stays empty.
QString plain(const std::optional<QString> &text)
{
    return text.value_or(QStringLiteral("-"));
}

// The test is for presence and not for the amount, so a zero is shown as a number and not as a
// dash.
QString plain(const std::optional<JsonNumber> &number)
{
    return number ? number->toString() : QStringLiteral("-");
}

} // namespace

InfoCardList::InfoCardList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("infoCardList"));
    m_flow = new FlowLayout(this, 12, 12);
    m_flow->setContentsMargins(0, 0, 0, 0);
    auto &transload = InboundTransloadController::to();
    auto &selection = LoadingInstructionController::to();
    auto &tasks = TaskListController::to();
    auto redraw = [this] { rebuild(); };
    // Each notifier has to be stored, as dropping it ends its subscription. A new value read in
    // rebuild() needs its own line here, or its card will go stale.
    m_watch.push_back(transload.selectedOutboundEquipment.addNotifier(redraw));
    m_watch.push_back(transload.isIntoWarehouse.addNotifier(redraw));
    m_watch.push_back(selection.selectedLoadingInstruction.addNotifier(redraw));
    m_watch.push_back(selection.selectedBooking.addNotifier(redraw));
    m_watch.push_back(selection.selectedCargo.addNotifier(redraw));
    m_watch.push_back(selection.selectionType.addNotifier(redraw));
    m_watch.push_back(tasks.selectedInboundDatum.addNotifier(redraw));
    m_watch.push_back(tasks.selectedStorageDatum.addNotifier(redraw));
    rebuild();
}

QStringList InfoCardList::labels() const
{
    QStringList out;
    // Reads the labels back from the cards in the layout, through the property that rebuild() sets
    // on each of them. Entries without a widget or a label are skipped.
    for (int i = 0; i < m_flow->count(); ++i) {
        QWidget *card = m_flow->itemAt(i)->widget();
        if (card && !card->property("cardLabel").toString().isEmpty())
            out << card->property("cardLabel").toString();
    }
    return out;
}

// Replaces all cards on every notice. The order of the add() calls below is the order on screen
// and also the order that labels() returns.
void InfoCardList::rebuild()
{
    clearLayoutLater(m_flow);
    const OutboundEquipementDatum container = InboundTransloadController::to().selectedOutboundEquipment.value();
    auto &selection = LoadingInstructionController::to();
    const LoadingInstructionDatum instruction = selection.selectedLoadingInstruction.value();
    // This one flag picks the source of three cards. For an inbound selection, Eq. # is the
    // equipment number and lot and commodity come from the cargo. Otherwise Eq. # shows the
    // storage location code, the lot comes from the instruction and the commodity from storage.
    const bool inboundFlow = selection.selectionType.value() == LoadingInstructionController::InsSelectionType::inbound;
    const TaskListController &tasks = TaskListController::to();
    const InboundDatum inbound = tasks.selectedInboundDatum.value();
    const StorageDatum storage = tasks.selectedStorageDatum.value();
    const CargoAssigned cargo = selection.selectedCargo.value();

    auto add = [this](const QString &label, const QString &value, const QColor &tint) {
        QWidget *card = inspectionInfoCardColumn(label, value, tint);
        card->setParent(this);
        card->setProperty("cardLabel", label);
        m_flow->addWidget(card);
    };
    const QColor green = theme::transferGreen;
    const QColor orange = theme::transferOrange;
    add(QStringLiteral("Container"), plain(container.equipmentNumber), green);
    // Unlike the cards that fall back to a dash, this one is dropped when the number is missing or
    // empty.
    if (const auto booking = selection.selectedBooking.value().bookingNumber; booking && !booking->isEmpty())
        add(QStringLiteral("Booking"), *booking, green);
    add(QStringLiteral("Eq. #"), inboundFlow ? plain(inbound.equipmentNumber) : plain(storage.locationCode), green);
    add(QStringLiteral("Lot #"), inboundFlow ? plain(cargo.lotNumber) : plain(instruction.lotNumber), green);
    add(QStringLiteral("Max Weight"), plain(container.maxWeight), orange);
    if (instruction.specialLoadLimit.toDouble() != 0)
        add(QStringLiteral("Special Load Limit"), instruction.specialLoadLimit.toString(), theme::transferBlue);
    add(QStringLiteral("Tare Weight"), plain(container.tareWeight), orange);
    // The reading must be present and above zero, so a scaled tare of 0 adds no card. The special
    // load limit above is tested only against zero.
    if (container.scaledTare && container.scaledTare->toDouble() > 0)
        add(QStringLiteral("Scaled Tare"), container.scaledTare->toString(), theme::scalePurple);
    add(QStringLiteral("Previous"), plain(container.loadedAmount), orange);
    add(QStringLiteral("Type"), plain(instruction.transloadType), theme::accentRed);
    add(QStringLiteral("Commodity"), inboundFlow ? plain(cargo.commodityName) : plain(storage.commodityType),
        theme::accentRed);
    // The request is compared exactly, including upper case. Any other request, or none, adds no
    // card.
    if (instruction.amountRequest.value_or(QString()) == QLatin1String("SPECIFIC AMOUNT"))
        add(QStringLiteral("Amount Requested"), plain(instruction.amountValue), theme::accentRed);
    // The number of cards may have changed, so the layout must drop its cached sizes and the
    // parent must ask for the new height.
    m_flow->invalidate();
    updateGeometry();
}

} // namespace yard
