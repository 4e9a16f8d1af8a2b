/*
 * Reads an inspection entry from JSON and builds the card that shows it. The readers answer a
 * missing key or a value of another type with none instead of throwing, and the card turns what is
 * missing into placeholder text, so an incomplete entry still gives a card with the same lines.
 * The entry is read while the card is built and is not kept.
 */
#include "widgets/yard/check_card_details.h"

#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "widgets/chrome/elided_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/theme.h"
#include "widgets/yard/yard_picture_tile.h"

#include <QLabel>
#include <QVBoxLayout>

namespace yard {

std::optional<QString> yardEntryText(const boost::json::value &entry, std::string_view key)
{
    if (!entry.is_object())
        return std::nullopt;
    // The key is passed with its length, since a string_view need not end in a null character.
    // if_contains returns null for a missing key, where at() would throw.
    const boost::json::value *value = entry.get_object().if_contains(boost::json::string_view(key.data(), key.size()));
    if (!value || !value->is_string())
        return std::nullopt;
    return json::fromStd(std::string_view(value->get_string()));
}

std::optional<QString> inspectionPicturePath(const boost::json::value &inspection)
{
    if (!inspection.is_object())
        return std::nullopt;
    const boost::json::value *picture = inspection.get_object().if_contains("inspectionPicture");
    if (!picture || !picture->is_object())
        return std::nullopt;
    // A picture object without a path text gives an empty text, not none: {"inspectionPicture":
    // {}} yields "", while a null picture yields none.
    return yardEntryText(*picture, "picturePath").value_or(QString());
}

QString yardEntryDate(const std::optional<QString> &iso)
{
    const std::optional<QDateTime> date = DateTimeUtils::fromUtcString(iso);
    return date ? dateFormatAMPM().format(*date) : QStringLiteral("--");
}

namespace {

// One line under the picture, cut with an ellipsis at the width it is drawn
// in and font it is drawn with; a cut line shows its whole text as its tip
// (on hover and on a long press).
QLabel *inspectionLine(const QString &text, theme::TextStyle style, const QColor &colour, QWidget *parent)
{
    auto *label = new ElidedLabel(text, parent);
    label->setFont(theme::font(style));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The fixed width keeps a long text from widening the card and gives the label the width to
    // cut at.
    label->setFixedWidth(YardPictureTile::kSide);
    theme::setTextColor(label, colour);
    return label;
}

} // namespace

QWidget *buildInspectionCard(const boost::json::value &inspection, std::function<void()> onTap)
{
    // Created without a parent, so the caller owns the card until it is given one. The widgets
    // inside are children of the card and go with it.
    auto *card = new TappableBox;
    card->setObjectName(QStringLiteral("yardInspectionCard"));
    card->setFixedWidth(YardPictureTile::kSide);
    card->setOnTap(std::move(onTap));
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    auto *picture = new YardPictureTile(inspectionPicturePath(inspection).value_or(QString()), card);
    // Mouse events pass through the picture to the card, so a tap on the picture counts as a tap
    // on the card.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(picture);

    const std::optional<QString> type = yardEntryText(inspection, "inspectionType");
    // The type is not trimmed, unlike the comment below: a type of spaces is shown as spaces.
    QLabel *title = inspectionLine(!type ? QStringLiteral("--") : (type->isEmpty() ? QStringLiteral("No Title Found") : *type), theme::TextStyle::detailStrong, theme::textNearBlack, card);
    title->setObjectName(QStringLiteral("yardInspectionTitle"));
    column->addWidget(title);
    column->addWidget(inspectionLine(yardEntryText(inspection, "inspectedBy").value_or(QStringLiteral("--")), theme::TextStyle::small,
                           theme::textSecondary, card));
    // A missing date text passes through as none, and yardEntryDate turns it into "--".
    column->addWidget(inspectionLine(yardEntryDate(yardEntryText(inspection, "inspectionDate")), theme::TextStyle::caption,
                           theme::textSecondary, card));
    column->addWidget(inspectionLine(QStringLiteral("Comment:"), theme::TextStyle::smallStrong, theme::textNearBlack, card));
    // Trimmed before the test for empty, so a comment of spaces or line breaks also shows "--".
    const QString comment = yardEntryText(inspection, "comment").value_or(QString()).trimmed();
    QLabel *commentLine = inspectionLine(comment.isEmpty() ? QStringLiteral("--") : comment, theme::TextStyle::small, theme::textSecondary, card);
    commentLine->setObjectName(QStringLiteral("yardInspectionComment"));
    column->addWidget(commentLine);
    return card;
}

} // namespace yard
