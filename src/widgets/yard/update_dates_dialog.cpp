#include "widgets/yard/update_dates_dialog.h"

#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/title_only_dialog.h"
#include "widgets/theme.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yard {

QPointer<OverlayDialog> updateDates(QString action, QString equipmentId, QString equipmentNumber,
                                    QString equipmentType, std::optional<QString> equipmentStatus)
{
    Q_UNUSED(equipmentId);
    Q_UNUSED(equipmentNumber);
    Q_UNUSED(equipmentType);
    Q_UNUSED(equipmentStatus);
    QPointer<OverlayDialog> handle =
        openTitleOnlyDialog(QStringLiteral("updateDates"), QStringLiteral("Update Dates - ") + action);
    if (handle && handle->card()) {
        auto *notice = new QLabel(QStringLiteral("Changing the dates here is not available yet."), handle->card());
        notice->setObjectName(QStringLiteral("updateDatesNotice"));
        notice->setTextFormat(Qt::PlainText);
        notice->setAlignment(Qt::AlignCenter);
        notice->setWordWrap(true);
        notice->setFont(theme::font(theme::TextStyle::lead));
        if (auto *column = qobject_cast<QVBoxLayout *>(handle->card()->layout()))
            column->insertWidget(1, notice);
    }
    return handle;
}

} // namespace yard
