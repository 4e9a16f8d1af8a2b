/*
 * Shows a date and time in a tappable row and lets the user replace it through the release picker.
 * The constructor, a finished pick and outside callers go through setValue(), which stores the
 * value, rewrites the text and emits changed().
 */
#include "widgets/rail_spotting/rail_parts.h"

#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"
#include "widgets/transaction/release_offer_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard::rail_parts {

DateTimeField::DateTimeField(QDateTime initial, QWidget *parent)
    : QWidget(parent)
    , m_value(std::move(initial))
{
    setObjectName(QStringLiteral("railDateTimeField"));
    auto *box = new TappableBox(this);
    box->setObjectName(QStringLiteral("railDateTimeBox"));
    box->setFill(theme::pickerFill);
    box->setOutline(theme::inputBorder, 1);
    box->setRadius(8);
    box->setMinimumHeight(46);
    box->setOnTap([this] { pick(); });
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    row->addWidget(new GlyphLabel(QStringLiteral("calendar_today"), theme::textSecondary, 20, box));
    m_text = theme::textLabel(QString(), theme::TextStyle::lead, theme::textNearBlack, QStringLiteral("railDateTimeText"), box);
    row->addWidget(m_text, 1);
    row->addWidget(new GlyphLabel(QStringLiteral("edit"), theme::textSecondary, 18, box));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(box);
    // m_value is already set; this call fills the label, so it must come after m_text is made. Its
    // changed() reaches nobody, as no one can have connected yet: read the first value with
    // value().
    setValue(m_value);
}

void DateTimeField::setValue(const QDateTime &value)
{
    m_value = value;
    m_text->setText(dateFormatAMPM().format(value));
    Q_EMIT changed(value);
}

void DateTimeField::pick()
{
    // The field may be deleted while the picker is open, so the coroutine holds a QPointer and
    // tests it after the wait. Field and value are passed as parameters because these are copied
    // into the coroutine's frame, while captures would die with the lambda.
    QPointer<DateTimeField> self(this);
    launch(
        [](QPointer<DateTimeField> field, QDateTime initial) -> QCoro::Task<void> {
            auto picking = pickReleaseDateTime(initial);
            const std::optional<QDateTime> picked = co_await std::move(picking);
            if (field && picked)
                field->setValue(*picked);
        }(self, m_value),
        QStringLiteral("rail date choice"));
}

} // namespace yard::rail_parts
