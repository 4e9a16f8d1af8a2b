#include "widgets/equipment_check/complete_all_pending_check.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/current_yard.h"
#include "utils/date_time_utils.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace yard {

namespace {

QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

// The longest side a tab's picture is decoded at for its box.
constexpr int kPreviewSide = 1200;

// A tab's picture box: the picture cropped to fill it, or the add-photo icon.
class TabPicture : public TappableBox
{
public:
    TabPicture()
    {
        setObjectName(QStringLiteral("pendingTabPicture"));
        setFill(theme::pictureBoxFill);
        setOutline(theme::pictureBoxBorder, 1);
        setRadius(10);
        setFixedHeight(160);
        setMinimumWidth(220);
        setCursor(Qt::PointingHandCursor);
        auto *layout = new QVBoxLayout(this);
        m_icon = new GlyphLabel(QStringLiteral("add_a_photo"), theme::pictureBoxIcon, 56, this);
        m_icon->setObjectName(QStringLiteral("pendingTabPictureIcon"));
        layout->addWidget(m_icon, 0, Qt::AlignCenter);
    }

    void setPicture(const QString &path)
    {
        m_path = path;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid() && std::max(size.width(), size.height()) > kPreviewSide)
            reader.setScaledSize(size.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio));
        m_picture = QPixmap::fromImage(reader.read());
        m_icon->setVisible(m_picture.isNull());
        update();
    }
    QString shownPath() const { return m_path; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        TappableBox::paintEvent(event);
        if (m_picture.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 10, 10);
        painter.setClipPath(clip);
        const QSize fill = m_picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - fill.width()) / 2, (height() - fill.height()) / 2), fill);
        painter.drawPixmap(target, m_picture);
    }

private:
    QWidget *m_icon = nullptr;
    QString m_path;
    QPixmap m_picture;
};

} // namespace

CompletePendingCheckDialog::CompletePendingCheckDialog(bool forLoadingInstruction, PendingInspectionTarget target,
                                                       QWidget *parent)
    : QWidget(parent)
    , m_inspections(new PendingInspections(forLoadingInstruction, std::move(target), this))
{
    setObjectName(QStringLiteral("completePendingCheck"));
    connect(m_inspections, &PendingInspections::tabSent, this, &CompletePendingCheckDialog::refreshTab);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 20, 28, 24);
    column->setSpacing(12);
    column->addLayout(buildHeader());
    column->addLayout(buildInfo());
    column->addWidget(new EmployeeSelection(std::nullopt, false));
    auto *note = new QLabel(QStringLiteral("Please, upload the picture and comments(optional) for each inspection to start transload"));
    note->setAlignment(Qt::AlignCenter);
    note->setWordWrap(true);
    column->addWidget(note);

    if (m_inspections->hasThirdParty())
        column->addWidget(buildThirdPartyCard());

    column->addWidget(buildTabs());

    m_save = new AnimatedButton(QStringLiteral("Save"));
    m_save->setObjectName(QStringLiteral("pendingCheckSave"));
    m_save->setFixedHeight(50);
    m_save->setAction([this] { return save(); });
    column->addWidget(m_save);
}

// The title and the close box.
QLayout *CompletePendingCheckDialog::buildHeader()
{
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Complete pending inspection"));
    title->setObjectName(QStringLiteral("completePendingCheckTitle"));
    title->setFont(theme::font(theme::TextStyle::titleLarge));
    header->addWidget(title);
    header->addStretch();
    auto *close = new QPushButton(QStringLiteral("close"));
    close->setObjectName(QStringLiteral("completePendingCheckClose"));
    close->setFont(theme::iconFont(26));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [this] { OverlayManager::instance().closeDialog(m_dialog); });
    header->addWidget(close);
    return header;
}

// What the inspections are of, where and when; the date can be changed.
QLayout *CompletePendingCheckDialog::buildInfo()
{
    const PendingInspectionTarget &opened = m_inspections->target();
    auto *info = new QHBoxLayout;
    info->setSpacing(28);
    auto addInfo = [info](const QString &label, const QString &value) {
        QWidget *entry = inspectionInfoCardColumn(label, value);
        info->addWidget(entry, 0, Qt::AlignTop);
        return entry;
    };
    if (m_inspections->forLoadingInstruction()) {
        const LoadingInstructionDatum d = opened.loadingInstructionDatum.value_or(LoadingInstructionDatum{});
        addInfo(QStringLiteral("Commodity Type"), text(d.commodityType));
        addInfo(QStringLiteral("Transload Type"), text(d.transloadType));
    } else {
        const OutboundEquipementDatum d = opened.outBoundEquipementDatum.value_or(OutboundEquipementDatum{});
        addInfo(QStringLiteral("Eq No."), text(d.equipmentNumber));
        addInfo(QStringLiteral("Size"), text(d.equipmentSize));
    }
    addInfo(QStringLiteral("Yard Location"), CurrentYard::value());
    QWidget *dateEntry = addInfo(QStringLiteral("Date and Time"), dateFormatAMPM().format(m_inspections->inspectionDate()));
    dateEntry->setObjectName(QStringLiteral("pendingCheckDate"));
    m_dateValue = dateEntry->findChild<QLabel *>(QStringLiteral("infoCardValue"));
    if (auto *chip = dateEntry->findChild<TappableBox *>(QStringLiteral("infoCardChip"))) {
        chip->setCursor(Qt::PointingHandCursor);
        chip->setOnTap([this] { pickInspectionDate(); });
    }
    info->addStretch(1);
    return info;
}

// The third party's providers, the inspector's name and the on-site confirmation.
QWidget *CompletePendingCheckDialog::buildThirdPartyCard()
{
    m_thirdPartyCard = new QWidget;
    m_thirdPartyCard->setObjectName(QStringLiteral("thirdPartyCard"));
    m_thirdPartyCard->setAttribute(Qt::WA_StyledBackground);
    auto *cardColumn = new QVBoxLayout(m_thirdPartyCard);
    cardColumn->setContentsMargins(16, 12, 16, 14);
    cardColumn->setSpacing(10);
    auto *heading = new QLabel(QStringLiteral("Third Party Inspection Required"));
    heading->setObjectName(QStringLiteral("thirdPartyHeading"));
    heading->setFont(theme::font(theme::TextStyle::subtitleStrong));
    cardColumn->addWidget(heading);
    const QList<QualityAssurance> providers = m_inspections->cardProviders();
    if (!providers.isEmpty()) {
        auto *chips = new QHBoxLayout;
        chips->setSpacing(8);
        for (const QualityAssurance &qa : providers) {
            auto *chip = new QWidget;
            chip->setObjectName(QStringLiteral("thirdPartyProviderChip"));
            chip->setAttribute(Qt::WA_StyledBackground);
            auto *chipColumn = new QVBoxLayout(chip);
            chipColumn->setContentsMargins(12, 6, 12, 6);
            chipColumn->setSpacing(2);
            auto *name = new QLabel(text(qa.serviceProvider));
            name->setTextFormat(Qt::PlainText);
            name->setFont(theme::font(theme::TextStyle::bodyStrong));
            auto *type = new QLabel(text(qa.serviceType));
            type->setTextFormat(Qt::PlainText);
            type->setFont(theme::font(theme::TextStyle::small));
            chipColumn->addWidget(name);
            chipColumn->addWidget(type);
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        cardColumn->addLayout(chips);
    }
    m_inspectorName = new QLineEdit(InspectionController::to().inspectorNameField.text());
    m_inspectorName->setObjectName(QStringLiteral("inspectorNameField"));
    m_inspectorName->setPlaceholderText(QStringLiteral("Enter inspector name"));
    connect(m_inspectorName, &QLineEdit::textChanged, this,
            [](const QString &t) { InspectionController::to().inspectorNameField.setText(t); });
    cardColumn->addWidget(m_inspectorName);
    if (!providers.isEmpty()) {
        auto *confirmRow = new QHBoxLayout;
        m_confirm = new QCheckBox(QStringLiteral("I confirm that the inspector is on site"));
        m_confirm->setObjectName(QStringLiteral("inspectorOnSite"));
        connect(m_confirm, &QCheckBox::toggled, this, [this](bool on) {
            m_inspections->setInspectorOnSiteConfirmed(on);
            showConfirmation();
        });
        confirmRow->addWidget(m_confirm);
        m_confirmedBadge = new QLabel(QStringLiteral("Confirmed"));
        m_confirmedBadge->setObjectName(QStringLiteral("inspectorConfirmedBadge"));
        m_confirmedBadge->setFont(theme::font(theme::TextStyle::smallStrong));
        confirmRow->addWidget(m_confirmedBadge);
        confirmRow->addStretch(1);
        cardColumn->addLayout(confirmRow);
    }
    showConfirmation();
    return m_thirdPartyCard;
}

// A tab of each pending inspection: its picture (none for a third party's) and comments.
QWidget *CompletePendingCheckDialog::buildTabs()
{
    const QList<InspectionTabData> &pending = m_inspections->tabs();
    m_tabWidget = new QTabWidget;
    m_tabWidget->setObjectName(QStringLiteral("pendingCheckTabs"));
    for (int i = 0; i < pending.size(); ++i) {
        auto *page = new QWidget;
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(16);
        if (pending.at(i).inspectionType != QLatin1String(kThirdParty)) {
            auto *pictureColumn = new QVBoxLayout;
            pictureColumn->setSpacing(6);
            auto *pictureLabel = new QLabel(QStringLiteral("Picture"));
            pictureLabel->setFont(theme::font(theme::TextStyle::bodyStrong));
            pictureColumn->addWidget(pictureLabel);
            auto *picture = new TabPicture;
            picture->setOnTap([this, i] { choosePicture(i); });
            pictureColumn->addWidget(picture);
            pictureColumn->addStretch(1);
            row->addLayout(pictureColumn, 1);
        }
        auto *commentColumn = new QVBoxLayout;
        commentColumn->setSpacing(6);
        auto *commentLabel = new QLabel(QStringLiteral("Comments (Optional)"));
        commentLabel->setFont(theme::font(theme::TextStyle::bodyStrong));
        commentColumn->addWidget(commentLabel);
        auto *comments = new QPlainTextEdit;
        comments->setObjectName(QStringLiteral("pendingTabComment"));
        comments->setPlaceholderText(QStringLiteral("Enter your comments here"));
        comments->setFixedHeight(5 * QFontMetrics(comments->font()).lineSpacing() + 16);
        connect(comments, &QPlainTextEdit::textChanged, this,
                [this, i, comments] { m_inspections->tabs()[i].comment = comments->toPlainText(); });
        commentColumn->addWidget(comments);
        commentColumn->addStretch(1);
        row->addLayout(commentColumn, 1);
        m_tabWidget->addTab(page, pending.at(i).inspectionType);
    }
    return m_tabWidget;
}

void CompletePendingCheckDialog::setInspectionDate(const QDateTime &date)
{
    m_inspections->setInspectionDate(date);
    if (m_dateValue)
        m_dateValue->setText(dateFormatAMPM().format(date));
}

QString CompletePendingCheckDialog::shownInspectionDate() const
{
    return m_dateValue ? m_dateValue->text() : QString();
}

QPointer<OverlayDialog> CompletePendingCheckDialog::pickInspectionDate()
{
    QPointer<CompletePendingCheckDialog> self(this);
    return pickInspectionDateTime([self](const QDateTime &picked) {
        if (self)
            self->setInspectionDate(picked);
    });
}

QPointer<OverlayDialog> CompletePendingCheckDialog::choosePicture(int tab)
{
    QPointer<CompletePendingCheckDialog> self(this);
    return openPhotoSourceChooser([self, tab](const std::optional<QString> &path) {
        // A cancelled pick or capture keeps the picture the tab had.
        if (!self || !path || tab < 0 || tab >= self->tabs().size())
            return;
        self->tabs()[tab].image = *path;
        self->refreshTab(tab);
    });
}

void CompletePendingCheckDialog::setInspectorOnSiteConfirmed(bool on)
{
    m_inspections->setInspectorOnSiteConfirmed(on);
    if (m_confirm)
        m_confirm->setChecked(on);
    showConfirmation();
}

void CompletePendingCheckDialog::showConfirmation()
{
    if (m_confirmedBadge)
        m_confirmedBadge->setVisible(inspectorOnSiteConfirmed());
    if (!m_thirdPartyCard)
        return;
    // The style sheet draws the border by this property: green or orange.
    m_thirdPartyCard->setProperty("confirmed", inspectorOnSiteConfirmed());
    m_thirdPartyCard->style()->unpolish(m_thirdPartyCard);
    m_thirdPartyCard->style()->polish(m_thirdPartyCard);
    m_thirdPartyCard->update();
}

void CompletePendingCheckDialog::refreshTab(int tab)
{
    QWidget *page = m_tabWidget->widget(tab);
    if (!page)
        return;
    if (auto *picture = dynamic_cast<TabPicture *>(page->findChild<QWidget *>(QStringLiteral("pendingTabPicture")))) {
        const QString path = tabs().at(tab).image.value_or(QString());
        if (path != picture->shownPath())
            picture->setPicture(path);
    }
    const InspectionTabData &shown = tabs().at(tab);
    m_tabWidget->setTabText(tab, shown.inspectionType + (shown.done ? QStringLiteral(" ✓") : QString()));
}

QCoro::Task<bool> CompletePendingCheckDialog::save()
{
    QPointer<CompletePendingCheckDialog> self(this);
    auto saving = m_inspections->save();
    const bool allDone = co_await std::move(saving);
    if (self && allDone)
        OverlayManager::instance().closeDialog(m_dialog);
    co_return allDone;
}

QPointer<OverlayDialog> completeAllPendingInspection(bool forLoadingInstruction, PendingInspectionTarget target)
{
    // 80 % of the window wide; the content scrolls when taller than the window.
    auto *card = new CheckDialogCard("completePendingCheckDialog", 0.8);
    auto *layout = new QVBoxLayout(card->content());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *body = new CompletePendingCheckDialog(forLoadingInstruction, std::move(target));
    layout->addWidget(body);
    QPointer<OverlayDialog> handle = card->open();
    body->setDialog(handle);
    return handle;
}

} // namespace yard
