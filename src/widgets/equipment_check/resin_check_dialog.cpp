/*
 * Shows the dialog for an inspection that is filled in on an external web form, and carries out
 * the operator's three choices. resinInspection() first resets the inputs in the shared
 * InspectionController, then builds and opens the card. The controller's save call gets no date,
 * picture, seals or comment from here, so it depends on that reset. Each button runs a method that
 * returns a task with its success: one saves and closes, one opens the form, one closes and goes
 * on to the caller's job.
 */
#include "widgets/equipment_check/resin_check_dialog.h"

#include "config/settings.h"
#include "controller/equipment_check/check_controller.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/closing_save.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/theme.h"
#include "utils/clock.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QUrl>
#include <QVBoxLayout>

namespace yard {

namespace {

Q_LOGGING_CATEGORY(lcResin, "yard.inspection.resin")

QCoro::Task<bool> finished(bool ok)
{
    // Wraps a result that is already known as a task, so openForm() and skip(), which wait for
    // nothing, can be button actions just like alreadyCompleted().
    co_return ok;
}

} // namespace

std::optional<QString> launchSpecialInspectionForm()
{
    const QString address = Settings::instance().resinInspectionFormUrl;
    // Strict parsing makes a malformed address invalid instead of letting QUrl repair it into
    // something else.
    const QUrl url(address, QUrl::StrictMode);
    // Only a web page over https: the setting must not become a way to run
    // a local program or open a file.
    const bool safe = url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
    if (safe && QDesktopServices::openUrl(url))
        return std::nullopt;
    // A refused address and a failed launch give the same message, with the setting's text as it
    // was written.
    return QStringLiteral("Could not launch ") + address;
}

ResinInspectionDialog::ResinInspectionDialog(QString equipmentId, QString equipmentNumber,
                                             std::function<void()> openJob, QWidget *parent)
    : CheckDialogCard("resinInspectionDialog", 0.6, parent)
    , m_equipmentId(std::move(equipmentId))
    , m_equipmentNumber(std::move(equipmentNumber))
    , m_openJob(std::move(openJob))
{
    QWidget *body = content();
    QVBoxLayout *column = checkContentColumn(body);
    column->addWidget(checkTitleRow(QStringLiteral("Inspection – LOADED INBOUND EQUIPMENT"), [this] { close(); }, body));

    auto *notice = new TappableBox(body);
    notice->setObjectName(QStringLiteral("resinNotice"));
    notice->setFill(theme::resinWarningFill);
    notice->setRadius(10);
    auto *noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(14, 12, 14, 12);
    noticeRow->setSpacing(10);
    noticeRow->addWidget(new GlyphLabel(QStringLiteral("warning"), theme::resinWarningText, 24, notice));
    auto *noticeText = new QLabel(QString::fromLatin1(kNotice), notice);
    noticeText->setObjectName(QStringLiteral("resinNoticeText"));
    noticeText->setTextFormat(Qt::PlainText);
    noticeText->setWordWrap(true);
    noticeText->setFont(theme::font(theme::TextStyle::leadStrong));
    theme::setTextColor(noticeText, theme::resinWarningText);
    noticeRow->addWidget(noticeText, 1);
    column->addWidget(notice);
    column->addWidget(checkDivider(body));

    column->addWidget(checkBoldLabel(QStringLiteral("Equipment Details"), "equipmentDetailsLabel", body));
    // Read from the member, because the constructor's parameter has already been moved from.
    QHBoxLayout *facts = checkEquipmentFacts(m_equipmentNumber);
    facts->addWidget(new InspectionDateColumn(QStringLiteral("Date & Time"), body), 0, Qt::AlignTop);
    facts->addStretch(1);
    column->addLayout(facts);

    column->addWidget(checkBoldLabel(QStringLiteral("Selected Employee"), "selectedEmployeeLabel", body));
    SelectedEmployeesView::Options crew;
    crew.emptyText = QStringLiteral("No employee selected. Tap to select.");
    crew.boldEmptyText = false;
    column->addWidget(new SelectedEmployeesView(crew, body));

    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    auto *completed = checkActionButton(QStringLiteral("ALREADY COMPLETED"), theme::actionGreen,
                                        theme::actionGreenLight, "alreadyCompletedButton", body);
    completed->setAction([this] { return alreadyCompleted(); });
    auto *form = checkActionButton(QStringLiteral("OPEN POWER APP"), theme::actionAmber, theme::actionAmberLight,
                                   "openFormButton", body);
    form->setAction([this] { return openForm(); });
    auto *skipButton = checkActionButton(QStringLiteral("SKIP"), theme::actionGrey, theme::actionGreyLight,
                                         "skipButton", body);
    skipButton->setAction([this] { return skip(); });
    // The stretch factors 2, 2 and 1 share the width left by the two 12 pixel gaps: a row of 524
    // gives about 200, 200 and 100.
    actions->addWidget(completed, 2);
    actions->addWidget(form, 2);
    actions->addWidget(skipButton, 1);
    column->addLayout(actions);
}

QCoro::Task<bool> ResinInspectionDialog::alreadyCompleted()
{
    // The last argument is the picture requirement, the place where SingleInspectionDialog passes
    // pictureRequired(). It is false here because this dialog has no picture box.
    auto task = closeWhenTaken(handle(), InspectionController::to().saveInspection(
                                             m_equipmentId, m_equipmentNumber,
                                             QString::fromLatin1(InspectionController::kLoadedInbound), false));
    co_return co_await std::move(task);
}

QCoro::Task<bool> ResinInspectionDialog::openForm()
{
    // The dialog stays open after this, so the operator can come back from the form and tap
    // ALREADY COMPLETED.
    const auto error = launchSpecialInspectionForm();
    if (error)
        qCWarning(lcResin).noquote() << *error;
    return finished(!error);
}

QCoro::Task<bool> ResinInspectionDialog::skip()
{
    // Copied first: closing deletes this dialog.
    const std::function<void()> openJob = m_openJob;
    // Closing comes before the job, so whatever the job opens does not appear over this dialog.
    // From here on only the local copy may be used, no member.
    close();
    // The callback is optional, and calling an empty std::function would throw.
    if (openJob)
        openJob();
    return finished(true);
}

QPointer<OverlayDialog> resinInspection(QString equipmentId, QString equipmentNumber, std::function<void()> openJob)
{
    InspectionController &controller = InspectionController::to();
    controller.pictureFiles = QStringList();
    controller.sealNumbersField.clear();
    controller.commentField.clear();
    // This dialog shows no condition, so it never sends one left by another.
    controller.generalCondition = false;
    // Set anew for each opening, so a date picked in an earlier dialog does not carry over.
    controller.inspectionDate = Clock::now();
    auto *dialog = new ResinInspectionDialog(std::move(equipmentId), std::move(equipmentNumber), std::move(openJob));
    return dialog->open();
}

} // namespace yard
