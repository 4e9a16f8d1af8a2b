#include "widgets/equipment_check/complete_all_pending_check.h"

#include "controller/equipment_check_controller.h"
#include "controller/inbound/inbound_transload_controller.h"
#include "controller/loading_instruction_controller.h"
#include "controller/location_controller.h"
#include "controller/task_list_controller.h"
#include "services/pending_check_service.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

int CompletePendingCheckDialog::outboundReloadDelayMs = 1000;

namespace {

QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

QWidget *infoChip(const QString &label, const QString &value)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("pendingInfoChip"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *top = new QLabel(label);
    top->setFont(theme::font(13));
    auto *bottom = new QLabel(value);
    bottom->setObjectName(QStringLiteral("pendingInfoValue"));
    bottom->setTextFormat(Qt::PlainText);
    bottom->setFont(theme::font(15, 700));
    column->addWidget(top);
    column->addWidget(bottom);
    return box;
}

} // namespace

CompletePendingCheckDialog::CompletePendingCheckDialog(bool forLoadingInstruction, PendingInspectionTarget target,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_forLoadingInstruction(forLoadingInstruction)
    , m_target(std::move(target))
    , m_date(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("completePendingCheck"));
    const std::vector<QString> types = m_forLoadingInstruction
                                           ? m_target.loadingInstructionDatum.value_or(LoadingInstructionDatum{}).actionsRequired
                                           : m_target.outBoundEquipementDatum.value_or(OutboundEquipementDatum{}).actionsRequired;
    for (const QString &type : types)
        m_tabs.append(InspectionTabData{type, std::nullopt, QString(), false});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 24);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Complete pending inspection"));
    title->setObjectName(QStringLiteral("completePendingCheckTitle"));
    title->setFont(theme::font(22, 700));
    header->addWidget(title);
    header->addStretch();
    auto *close = new QPushButton(QStringLiteral("close"));
    close->setObjectName(QStringLiteral("completePendingCheckClose"));
    close->setFont(theme::iconFont(26));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { OverlayManager::instance().closeDialog(m_dialog); });
    header->addWidget(close);
    column->addLayout(header);

    auto *info = new QHBoxLayout;
    if (m_forLoadingInstruction) {
        const LoadingInstructionDatum d = m_target.loadingInstructionDatum.value_or(LoadingInstructionDatum{});
        info->addWidget(infoChip(QStringLiteral("Commodity Type"), text(d.commodityType)));
        info->addWidget(infoChip(QStringLiteral("Transload Type"), text(d.transloadType)));
    } else {
        const OutboundEquipementDatum d = m_target.outBoundEquipementDatum.value_or(OutboundEquipementDatum{});
        info->addWidget(infoChip(QStringLiteral("Eq No."), text(d.equipmentNumber)));
        info->addWidget(infoChip(QStringLiteral("Size"), text(d.equipmentSize)));
    }
    info->addWidget(infoChip(QStringLiteral("Yard Location"), LocationController::to().currentLocation.value()));
    info->addWidget(infoChip(QStringLiteral("Date and Time"), m_date.toString(QStringLiteral("dd MMM, yyyy - hh:mm AP"))));
    column->addLayout(info);
    column->addWidget(new EmployeeSelection(std::nullopt, false));
    auto *note = new QLabel(QStringLiteral("Please, upload the picture and comments(optional) for each inspection to start transload"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    column->addWidget(note);

    if (hasThirdParty()) {
        auto *card = new QWidget;
        card->setObjectName(QStringLiteral("thirdPartyCard"));
        auto *cardColumn = new QVBoxLayout(card);
        auto *heading = new QLabel(QStringLiteral("Third Party Inspection Required"));
        heading->setFont(theme::font(16, 700));
        cardColumn->addWidget(heading);
        for (const QualityAssurance &qa : cardProviders()) {
            auto *chip = new QLabel(text(qa.serviceProvider) + QStringLiteral(" — ") + text(qa.serviceType));
            chip->setTextFormat(Qt::PlainText);
            cardColumn->addWidget(chip);
        }
        m_inspectorName = new QLineEdit(InspectionController::to().inspectorNameField.text());
        m_inspectorName->setObjectName(QStringLiteral("inspectorNameField"));
        m_inspectorName->setPlaceholderText(QStringLiteral("Enter inspector name"));
        connect(m_inspectorName, &QLineEdit::textChanged, this,
                [](const QString &t) { InspectionController::to().inspectorNameField.setText(t); });
        cardColumn->addWidget(m_inspectorName);
        if (!cardProviders().isEmpty()) {
            m_confirm = new QCheckBox(QStringLiteral("I confirm that the inspector is on site"));
            m_confirm->setObjectName(QStringLiteral("inspectorOnSite"));
            connect(m_confirm, &QCheckBox::toggled, this, [this](bool on) { m_confirmed = on; });
            cardColumn->addWidget(m_confirm);
        }
        column->addWidget(card);
    }

    m_tabWidget = new QTabWidget;
    m_tabWidget->setObjectName(QStringLiteral("pendingCheckTabs"));
    for (int i = 0; i < m_tabs.size(); ++i) {
        auto *page = new QWidget;
        auto *row = new QHBoxLayout(page);
        if (m_tabs.at(i).inspectionType != QLatin1String(kThirdParty)) {
            auto *pictureColumn = new QVBoxLayout;
            auto *picture = new QLabel(QStringLiteral("add_a_photo"));
            picture->setObjectName(QStringLiteral("pendingTabPicture"));
            picture->setFont(theme::iconFont(48));
            picture->setAlignment(Qt::AlignCenter);
            picture->setFixedSize(200, 160);
            pictureColumn->addWidget(picture);
            auto *sources = new QHBoxLayout;
            auto *camera = new QPushButton(QStringLiteral("Camera"));
            auto *gallery = new QPushButton(QStringLiteral("Gallery"));
            connect(camera, &QPushButton::clicked, this, [this, i] { pickPicture(i, true); });
            connect(gallery, &QPushButton::clicked, this, [this, i] { pickPicture(i, false); });
            sources->addWidget(camera);
            sources->addWidget(gallery);
            pictureColumn->addLayout(sources);
            row->addLayout(pictureColumn);
        }
        auto *comments = new QPlainTextEdit;
        comments->setObjectName(QStringLiteral("pendingTabComment"));
        comments->setPlaceholderText(QStringLiteral("Enter your comments here"));
        connect(comments, &QPlainTextEdit::textChanged, this,
                [this, i, comments] { m_tabs[i].comment = comments->toPlainText(); });
        row->addWidget(comments, 1);
        m_tabWidget->addTab(page, m_tabs.at(i).inspectionType);
    }
    column->addWidget(m_tabWidget);

    m_save = new AnimatedButton(QStringLiteral("Save"));
    m_save->setObjectName(QStringLiteral("pendingCheckSave"));
    m_save->setFixedHeight(50);
    m_save->setAction([this] { return save(); });
    column->addWidget(m_save);
}

bool CompletePendingCheckDialog::hasThirdParty() const
{
    for (const InspectionTabData &tab : m_tabs)
        if (tab.inspectionType == QLatin1String(kThirdParty))
            return true;
    return false;
}

QList<QualityAssurance> CompletePendingCheckDialog::cardProviders() const
{
    QList<QualityAssurance> out;
    if (!m_forLoadingInstruction || !m_target.loadingInstructionDatum)
        return out;
    for (const QualityAssurance &qa : m_target.loadingInstructionDatum->qualityAssurance)
        if (qa.serviceProvider && qa.serviceType && qa.serviceType->toLower() != QLatin1String("sampling"))
            out.append(qa);
    return out;
}

std::optional<QString> CompletePendingCheckDialog::providerText() const
{
    if (!m_forLoadingInstruction || !m_target.loadingInstructionDatum)
        return std::nullopt;
    QStringList names;
    for (const QualityAssurance &qa : m_target.loadingInstructionDatum->qualityAssurance)
        if (!text(qa.serviceProvider).isEmpty() && text(qa.serviceType).toLower() != QLatin1String("sampling"))
            names << *qa.serviceProvider;
    if (names.isEmpty())
        return std::nullopt;
    return names.join(QStringLiteral(", "));
}

void CompletePendingCheckDialog::setInspectorOnSiteConfirmed(bool on)
{
    m_confirmed = on;
    if (m_confirm)
        m_confirm->setChecked(on);
}

void CompletePendingCheckDialog::pickPicture(int tab, bool camera)
{
    QPointer<CompletePendingCheckDialog> self(this);
    auto pick = [](QPointer<CompletePendingCheckDialog> self, int tab, bool camera) -> QCoro::Task<void> {
        auto &checks = InspectionController::to();
        auto picked = camera ? checks.inspectionPictureFromCamera() : checks.inspectionPictureFromGallery();
        const std::optional<QString> file = co_await std::move(picked);
        // A cancelled pick keeps the picture the tab had.
        if (!self || !file || tab >= self->m_tabs.size())
            co_return;
        self->m_tabs[tab].image = *file;
        self->refreshTab(tab);
    };
    launch(pick(self, tab, camera), QStringLiteral("pending check picture"));
}

void CompletePendingCheckDialog::refreshTab(int tab)
{
    QWidget *page = m_tabWidget->widget(tab);
    if (!page)
        return;
    if (auto *picture = page->findChild<QLabel *>(QStringLiteral("pendingTabPicture"))) {
        const QPixmap pixmap(m_tabs.at(tab).image.value_or(QString()));
        if (!pixmap.isNull())
            picture->setPixmap(pixmap.scaled(picture->size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    m_tabWidget->setTabText(tab, m_tabs.at(tab).inspectionType + (m_tabs.at(tab).done ? QStringLiteral(" ✓") : QString()));
}

QCoro::Task<bool> CompletePendingCheckDialog::save()
{
    QPointer<CompletePendingCheckDialog> self(this);
    auto &checks = InspectionController::to();
    const bool thirdParty = hasThirdParty();
    if (thirdParty) {
        if (!cardProviders().isEmpty() && !m_confirmed) {
            showErrorSnackBar(QStringLiteral("Please confirm that the inspector is on site"));
            co_return false;
        }
        if (checks.inspectorNameField.text().isEmpty()) {
            showErrorSnackBar(QStringLiteral("Please enter the third party inspector's name"));
            co_return false;
        }
    }
    QString equipmentId;
    QString equipmentNumber;
    if (m_forLoadingInstruction) {
        if (LoadingInstructionController::to().selectionType.value() == LoadingInstructionController::InsSelectionType::inbound) {
            const auto job = TaskListController::to().selectedInboundDatum.value();
            equipmentId = text(job.id);
            equipmentNumber = text(job.equipmentNumber);
        } else {
            const auto job = TaskListController::to().selectedStorageDatum.value();
            equipmentId = text(job.cargoInventoryId);
            equipmentNumber = text(job.sourceNumber);
        }
    } else {
        const OutboundEquipementDatum d = m_target.outBoundEquipementDatum.value_or(OutboundEquipementDatum{});
        equipmentId = text(d.equipmentId);
        equipmentNumber = text(d.equipmentNumber);
    }
    if (checks.selectedEmployees.value().isEmpty()) {
        showErrorSnackBar(QString::fromLatin1(InspectionController::kNoEmployeeText));
        co_return false;
    }
    for (const InspectionTabData &tab : m_tabs)
        if (!tab.done && tab.inspectionType != QLatin1String(kThirdParty) && !tab.image) {
            showErrorSnackBar(QStringLiteral("Please add a image in ") + tab.inspectionType);
            co_return false;
        }
    const QString provider = providerText().value_or(QString());
    const QString date = m_date.toUTC().toString(Qt::ISODateWithMs);
    const QString crew = checks.selectedEmployeeFullNames().join(QLatin1Char(','));
    const QString trimmedNumber = equipmentNumber.trimmed();
    bool allDone = true;
    for (int i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs.at(i).done)
            continue;
        const InspectionTabData tab = m_tabs.at(i);
        boost::json::object body;
        body["equipmentId"] = json::toValue(equipmentId);
        body["inspectionType"] = json::toValue(tab.inspectionType);
        body["comment"] = json::toValue(tab.comment);
        if (tab.inspectionType == QLatin1String(kThirdParty)) {
            body["inspectedBy"] = json::toValue(checks.inspectorNameField.text());
            body["inspectionDate"] = json::toValue(date);
            body["inspectionProvider"] = json::toValue(provider);
        } else {
            body["inspectedBy"] = json::toValue(crew);
            body["inspectionDate"] = json::toValue(date);
            auto making = checks.pictureObject(*tab.image, tab.inspectionType,
                                               trimmedNumber.isEmpty() ? std::nullopt : std::optional<QString>(trimmedNumber));
            const InspectionPicture picture = co_await std::move(making);
            if (!self)
                co_return false;
            body["picture"] = boost::json::object{{"pictureType", json::toValue(picture.pictureType)},
                                                  {"pictureName", json::toValue(picture.pictureName)},
                                                  {"file", json::toValue(picture.file)}};
        }
        auto sending = PendingCheckService::saveInspection(json::serialize(body));
        const bool saved = co_await std::move(sending);
        if (!self)
            co_return false;
        m_tabs[i].done = saved;
        allDone = allDone && saved;
        refreshTab(i);
    }
    if (m_forLoadingInstruction) {
        auto &instructions = LoadingInstructionController::to();
        auto reload = instructions.getLoadingInstructions(equipmentId);
        co_await std::move(reload);
        const QString selectedId = text(instructions.selectedLoadingInstruction.value().loadingInstructionId);
        for (const LoadingInstructionDatum &d : instructions.loadingInstructionModel.value().data)
            if (text(d.loadingInstructionId) == selectedId) {
                const std::vector<QString> pending = d.actionsRequired;
                instructions.editSelectedLoadingInstruction([&](LoadingInstructionDatum &s) { s.actionsRequired = pending; });
                instructions.notifySelectedLoadingInstruction();
                break;
            }
    } else {
        QTimer::singleShot(outboundReloadDelayMs, &InboundTransloadController::to(), [] {
            launch(InboundTransloadController::to().getOutBoundEquipment(false), QStringLiteral("pending check reload"));
        });
    }
    if (self && allDone)
        OverlayManager::instance().closeDialog(m_dialog);
    co_return allDone;
}

QPointer<OverlayDialog> completeAllPendingInspection(bool forLoadingInstruction, PendingInspectionTarget target)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("completePendingCheckDialog"));
    card->setFill(theme::white);
    card->setRadius(16);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new CompletePendingCheckDialog(forLoadingInstruction, std::move(target));
    layout->addWidget(body);
    card->setFixedWidth(900);
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, true);
    body->setDialog(handle);
    return handle;
}

} // namespace yard
