#include "widgets/dashboard/complete_third_party_check.h"

#include "config/notices.h"
#include "controller/dashboard_controller.h"
#include "controller/equipment_check_controller.h"
#include "services/dashboard_service.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/dashboard/dashboard_theme.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace yard {

namespace colors = theme::dashboard;

namespace {

QString orNA(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("N/A");
}

QString failureText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

CompleteThirdPartyCheck::CompleteThirdPartyCheck(InspectionEquipment equipment, ThirdPartyInspectionData request,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_equipment(std::move(equipment))
    , m_request(std::move(request))
    , m_date(QDateTime::currentDateTime())
{
    setObjectName(QStringLiteral("completeThirdPartyCheck"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);
    auto *header = new QHBoxLayout;
    header->addWidget(dashboard_parts::glyph(QStringLiteral("shield"), colors::amber, 26));
    header->addWidget(dashboard_parts::label(QStringLiteral("Complete Third Party Inspection"), 18, 700,
                                             theme::textNearBlack),
                      1);
    auto *close = new QPushButton(QStringLiteral("✕"));
    close->setObjectName(QStringLiteral("thirdPartyCheckClose"));
    close->setFlat(true);
    header->addWidget(close);
    layout->addLayout(header);

    auto *details = new QGridLayout;
    const QList<QPair<QString, QString>> values{
        {QStringLiteral("Equipment No."), orNA(m_equipment.equipmentNumber)},
        {QStringLiteral("Commodity"), orNA(m_equipment.commodity)},
        {QStringLiteral("Customer"), orNA(m_equipment.customer)},
        {QStringLiteral("Date & Time"), dateFormatAMPM().format(m_date)},
    };
    for (int i = 0; i < values.size(); ++i) {
        details->addWidget(dashboard_parts::label(values[i].first, 11, 500, colors::slate), 0, i);
        QLabel *value = dashboard_parts::label(values[i].second, 14, 700, theme::textNearBlack);
        value->setObjectName(QStringLiteral("thirdPartyCheckValue"));
        details->addWidget(value, 1, i);
    }
    layout->addLayout(details);
    layout->addWidget(dashboard_parts::label(QStringLiteral("Certifier Entity"), 11, 500, colors::slate));
    QLabel *certifier =
        dashboard_parts::label(m_request.certifierEntity.value_or(QStringLiteral("Unknown")), 14, 700, colors::blue);
    certifier->setObjectName(QStringLiteral("thirdPartyCheckCertifier"));
    layout->addWidget(certifier);

    layout->addWidget(dashboard_parts::label(QStringLiteral("Inspected By"), 13, 700, theme::textNearBlack));
    m_inspector = new QLineEdit(InspectionController::to().inspectorNameField.text());
    m_inspector->setObjectName(QStringLiteral("thirdPartyCheckInspector"));
    m_inspector->setPlaceholderText(QStringLiteral("Enter inspector name"));
    m_inspector->setMinimumHeight(36);
    connect(m_inspector, &QLineEdit::textChanged, this,
            [](const QString &text) { InspectionController::to().inspectorNameField.setText(text); });
    layout->addWidget(m_inspector);

    m_confirm = new QPushButton;
    m_confirm->setObjectName(QStringLiteral("thirdPartyCheckConfirm"));
    m_confirm->setMinimumHeight(40);
    connect(m_confirm, &QPushButton::clicked, this, &CompleteThirdPartyCheck::toggleConfirmed);
    layout->addWidget(m_confirm);

    layout->addWidget(dashboard_parts::label(QStringLiteral("Comments (Optional)"), 13, 700, theme::textNearBlack));
    m_comment = new QTextEdit;
    m_comment->setObjectName(QStringLiteral("thirdPartyCheckComment"));
    m_comment->setPlaceholderText(QStringLiteral("Enter your comments here..."));
    m_comment->setFixedHeight(72);
    layout->addWidget(m_comment);

    m_button = new QPushButton;
    m_button->setObjectName(QStringLiteral("thirdPartyCheckSave"));
    m_button->setMinimumHeight(44);
    layout->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] { launch(save(), QStringLiteral("third party check")); });
    connect(close, &QPushButton::clicked, this, [this] { OverlayManager::instance().closeDialog(m_dialog); });
    redraw();
}

void CompleteThirdPartyCheck::toggleConfirmed()
{
    m_confirmed = !m_confirmed;
    redraw();
}

void CompleteThirdPartyCheck::redraw()
{
    m_confirm->setText(m_confirmed ? QStringLiteral("☑  I confirm that the inspector is on site   Confirmed")
                                   : QStringLiteral("☐  I confirm that the inspector is on site"));
    QPalette palette = m_confirm->palette();
    palette.setColor(QPalette::ButtonText, m_confirmed ? colors::green : colors::darkGrey);
    m_confirm->setPalette(palette);
    m_button->setText(m_saving ? QStringLiteral("Saving...") : QStringLiteral("Complete Inspection"));
}

QCoro::Task<void> CompleteThirdPartyCheck::save()
{
    if (m_saving)
        co_return;
    if (!m_confirmed) {
        notices::error(QStringLiteral("Please confirm that the inspector is on site"));
        co_return;
    }
    // Blanks count as a name and are sent as typed.
    const QString inspector = m_inspector->text();
    if (inspector.isEmpty()) {
        notices::error(QStringLiteral("Please enter the inspector's name"));
        co_return;
    }
    QPointer<CompleteThirdPartyCheck> self(this);
    m_saving = true;
    redraw();
    const QPointer<OverlayDialog> dialog = m_dialog;
    QString failure;
    bool saved = false;
    try {
        DashboardService service;
        auto call = service.saveThirdPartyInspection(m_equipment.equipmentId.value_or(QString()),
                                                     m_comment->toPlainText(), inspector, m_date,
                                                     m_request.certifierEntity.value_or(QString()));
        saved = co_await std::move(call);
        if (saved) {
            OverlayManager::instance().closeDialog(dialog);
            auto reload = DashboardController::to().fetchThirdPartyInspections();
            if (!co_await std::move(reload))
                failure = DashboardController::to().thirdPartyInspections.failure();
        }
    } catch (...) {
        failure = failureText(std::current_exception());
    }
    if (!failure.isEmpty())
        notices::error(QStringLiteral("Failed to save inspection: ") + failure);
    else if (saved)
        showSuccessSnackbar(QStringLiteral("Third party inspection completed successfully"));
    if (self) {
        self->m_saving = false;
        self->redraw();
    }
}

void completeThirdPartyInspectionFromDashboard(const InspectionEquipment &equipment,
                                               const ThirdPartyInspectionData &request, int windowWidth)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("completeThirdPartyDialog"));
    card->setFill(Qt::white);
    card->setRadius(16);
    card->setFixedWidth(std::max(360, int(windowWidth * 0.6)));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *content = new CompleteThirdPartyCheck(equipment, request);
    layout->addWidget(content);
    content->setDialog(OverlayManager::instance().openDialog(card, true));
}

} // namespace yard
