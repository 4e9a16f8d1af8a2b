#include "widgets/yard_map/placement_common.h"

#include "utils/date_time_utils.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

#include <cmath>

namespace yard {

namespace {

const QString kNone = QStringLiteral("—");

QString formatted(const std::optional<QString> &text, const DateFormat &format)
{
    const std::optional<QDateTime> local = DateTimeUtils::fromUtcStringStrict(text);
    return local ? format.format(*local) : kNone;
}

} // namespace

QColor placementStateColor(const QString &state)
{
    return state == QLatin1String("LOADED") ? theme::yardLoaded : theme::yardEmpty;
}

QColor placementActionColor(const Placement &placement)
{
    if (placement.action == QLatin1String("ON_TRUCK"))
        return theme::yardOutgated;
    if (placement.action == QLatin1String("IN_OPERATION"))
        return theme::yardInOperation;
    return placementStateColor(placement.stateDuringPlacement);
}

QString yardDateTime(const std::optional<QString> &text)
{
    return formatted(text, dateFormatAMPM());
}

QString yardDate(const std::optional<QString> &text)
{
    static const DateFormat format(QStringLiteral("dd MMM, yyyy"));
    return formatted(text, format);
}

QString yardTime(const std::optional<QString> &text)
{
    static const DateFormat format(QStringLiteral("hh:mm AP"));
    return formatted(text, format);
}

QString yardWeight(const std::optional<double> &weight)
{
    if (!weight || !std::isfinite(*weight))
        return kNone;
    QString text = QLocale(QLocale::English, QLocale::UnitedStates).toString(*weight, 'f', 3);
    // At most three decimals: the trailing zeros and a bare point go.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

LocationChip::LocationChip(const QString &location, QWidget *parent)
    : YardPill(theme::navy, parent)
{
    setObjectName(QStringLiteral("locationChip"));
    setMark(Mark::Icon, QStringLiteral("place"));
    setTint(0.08, 0.15);
    setText(location);
}

SectionHeading::SectionHeading(const QString &title, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sectionHeading"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 2);
    row->setSpacing(10);
    m_title = theme::textLabel(title, theme::TextStyle::captionStrong, theme::slate500,
                               QStringLiteral("sectionHeadingTitle"), this);
    row->addWidget(m_title);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::divider.name()));
    row->addWidget(line, 1, Qt::AlignVCenter);
    if (trailing)
        row->addWidget(trailing);
}

void SectionHeading::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString SectionHeading::title() const
{
    return m_title->text();
}

Field::Field(const QString &label, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , m_control(control)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(5);
    m_label = theme::textLabel(label, theme::TextStyle::smallStrong, theme::textSecondary, QStringLiteral("fieldLabel"), this);
    column->addWidget(m_label);
    if (control)
        column->addWidget(control);
}

QString Field::label() const
{
    return m_label->text();
}

YardTag::YardTag(const QString &text, const QColor &color, QWidget *parent)
    : YardPill(color, parent)
{
    setObjectName(QStringLiteral("yardTag"));
    setTint(0.10, 0.25);
    setText(text);
}

QString SlotBadge::textFor(const Placement &placement)
{
    if (!placement.position)
        return QStringLiteral("On machine");
    QString bays = QString::number(placement.bayNumber.value_or(0));
    for (const PlacementPosition &extra : placement.additionalBays) {
        if (extra.bay)
            bays += QLatin1Char('+') + QString::number(*extra.bay);
    }
    return QStringLiteral("%1 %2 · Row %3 · Tier %4")
        .arg(placement.isOversized() ? QStringLiteral("Bays") : QStringLiteral("Bay"), bays)
        .arg(placement.position->row)
        .arg(placement.position->tier);
}

SlotBadge::SlotBadge(const Placement &placement, QWidget *parent)
    : YardPill(placement.position ? theme::navy : theme::yardInOperation, parent)
{
    setObjectName(QStringLiteral("slotBadge"));
    setMark(Mark::Icon, placement.position ? QStringLiteral("grid_view") : QStringLiteral("precision_manufacturing"));
    setTint(0.08, 0.2);
    setText(textFor(placement));
}

} // namespace yard
