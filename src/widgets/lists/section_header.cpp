/*
 * Lays the parts of a list section's header into one horizontal row on a bar widget that the
 * caller supplies. Parts stand in the order they are added, and each add method returns its widget
 * so that the section can keep it. The count label follows its list by signals, so the header
 * object itself is not needed once the row is built.
 */
#include "widgets/lists/section_header.h"

#include "controller/load_state.h"
#include "controller/paged_list_core.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace yard {

// The layout installs itself on `bar`, so the bar must come without a layout of its own.
SectionHeader::SectionHeader(QWidget *bar, Look look)
    : m_bar(bar)
    , m_row(new QHBoxLayout(bar))
{
    m_row->setContentsMargins(look.margins);
    m_row->setSpacing(look.spacing);
}

QLabel *SectionHeader::addTitle(const QString &text, const QString &objectName, const QColor &colour)
{
    auto *title = new QLabel(text, m_bar);
    title->setObjectName(objectName);
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(theme::TextStyle::title));
    if (colour.isValid())
        theme::setTextColor(title, colour);
    m_row->addWidget(title);
    return title;
}

QLabel *SectionHeader::addCount(LoadState &list, std::function<QString()> text, const CountChip &chip)
{
    QLabel *count = nullptr;
    if (chip.fill.isValid()) {
        auto *box = new TappableBox(m_bar);
        box->setObjectName(chip.chipName);
        box->setFill(chip.fill);
        box->setRadius(12);
        auto *chipRow = new QHBoxLayout(box);
        chipRow->setContentsMargins(10, 3, 10, 3);
        count = new QLabel(box);
        chipRow->addWidget(count);
        m_row->addWidget(box);
    } else {
        count = new QLabel(m_bar);
        count->setContentsMargins(10, 3, 10, 3);
        m_row->addWidget(count);
    }
    count->setObjectName(chip.labelName);
    count->setTextFormat(Qt::PlainText);
    count->setFont(theme::font(theme::TextStyle::detailStrong));
    if (chip.textColour.isValid())
        theme::setTextColor(count, chip.textColour);

    // `text` is kept inside the connections and called at each change, so whatever it captures
    // must live as long as the label. With `count` as the context, the connections end with the
    // label.
    const auto redraw = [count, text = std::move(text)] { count->setText(text()); };
    QObject::connect(&list, &LoadState::changed, count, redraw);
    // A paged list also announces a further page through rowsAppended; the count is redrawn on
    // that signal too.
    if (auto *paged = qobject_cast<PagedListCore *>(&list))
        QObject::connect(paged, &PagedListCore::rowsAppended, count, redraw);
    redraw();
    return count;
}

BasicSearchField *SectionHeader::addSearch(BasicSearchField::Options options, const QString &objectName)
{
    auto *field = new BasicSearchField(std::move(options), m_bar);
    field->setObjectName(objectName);
    m_row->addWidget(field);
    return field;
}

} // namespace yard
