/*
 * Builds the transaction sections where weights, counts, notes and pictures are entered, plus the
 * weight field that can be linked to a scale. The field keeps its link in one optional scale
 * result; linking, unlinking, weight changes and glow ticks all end in one method that redraws the
 * look from that result and the glow value. The bag section listens to the form's properties and
 * count text, and rewrites its chips, hint and tote fields from the form each time. Text fields
 * are bound to controllers owned by the form, so the form has to outlive the widgets.
 */
#include "widgets/transaction/current_transaction.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/text_controller.h"
#include "controller/transaction/transaction_form.h"
#include "utils/launch.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/scale/scale_entry_points.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace yard {

// Cuts at the first dot and never rounds: "1234.56" gives "1234" and "999.9" gives "999". Text
// without a dot comes back unchanged, and ".5" gives an empty string.
QString wholeKilograms(const QString &kg)
{
    const qsizetype dot = kg.indexOf(QLatin1Char('.'));
    return dot < 0 ? kg : kg.left(dot);
}

namespace {

// Takes the colour by value, so the shared theme colour passed in keeps its own alpha. Alpha runs
// from 0 (clear) to 1 (opaque).
QColor withAlpha(QColor colour, qreal alpha)
{
    colour.setAlphaF(alpha);
    return colour;
}

} // namespace

ScaleWeightField::ScaleWeightField(TextController *weight, const QString &unlinkedHint, QWidget *parent)
    : QWidget(parent)
    , m_weight(weight)
    , m_unlinkedHint(unlinkedHint)
{
    setObjectName(QStringLiteral("scaleWeightField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *box = new QWidget(this);
    box->setObjectName(QStringLiteral("scaleWeightBox"));
    box->setMinimumHeight(45);
    // The box is a plain QWidget with no paint code of its own; this filter lets eventFilter draw
    // it.
    box->installEventFilter(this);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 0, 4, 0);
    row->setSpacing(4);
    m_edit = new QLineEdit(box);
    m_edit->setObjectName(QStringLiteral("scaleWeightInput"));
    m_edit->setFont(theme::font(theme::TextStyle::body));
    // The focus ring is drawn on the box, but focus belongs to the line edit inside it, so the
    // edit's focus events are watched too.
    m_edit->installEventFilter(this);
    bindTextField(m_edit, m_weight);
    row->addWidget(m_edit, 1);
    m_button = new QToolButton(box);
    m_button->setObjectName(QStringLiteral("scaleLinkButton"));
    m_button->setAutoRaise(true);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setIconSize(QSize(22, 22));
    row->addWidget(m_button);
    column->addWidget(box);
    // With a zero offset the shadow spreads evenly on all sides and reads as a halo. The box takes
    // ownership of the effect when it is set.
    m_shadow = new QGraphicsDropShadowEffect(box);
    m_shadow->setOffset(0, 0);
    m_shadow->setEnabled(false);
    box->setGraphicsEffect(m_shadow);

    m_caption = new QWidget(this);
    m_caption->setObjectName(QStringLiteral("scaleCaption"));
    auto *captionRow = new QHBoxLayout(m_caption);
    captionRow->setContentsMargins(4, 0, 0, 0);
    captionRow->setSpacing(6);
    m_captionDot = new QLabel(m_caption);
    m_captionDot->setFixedSize(7, 7);
    captionRow->addWidget(m_captionDot);
    m_captionText = new QLabel(m_caption);
    m_captionText->setObjectName(QStringLiteral("scaleCaptionText"));
    m_captionText->setTextFormat(Qt::PlainText);
    m_captionText->setFont(theme::font(theme::TextStyle::caption));
    captionRow->addWidget(m_captionText, 1);
    column->addWidget(m_caption);

    m_pulse = new QVariantAnimation(this);
    m_pulse->setDuration(kPulseMs);
    m_pulse->setStartValue(0.0);
    m_pulse->setEndValue(1.0);
    // Each animation step stores its progress and redraws, which is how the halo fades over
    // kPulseMs.
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_glow = value.toReal();
        applyLook();
    });
    connect(m_weight, &TextController::textChanged, this, [this] { onWeightChanged(); });
    // One button has two roles, chosen at click time from the link state: unlink when a scale is
    // linked, otherwise start the reader coroutine.
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_selectedScale)
            removeScaleSelection();
        else
            launch(openScaleReader(), QStringLiteral("scale reader from a transaction"));
    });
    // Runs last because it touches the edit, button, caption and shadow, all of which must exist
    // by then.
    applyLook();
}

// The fallback is used both when no scale is linked and when the linked scale carries no colour,
// so callers need not tell the two cases apart.
QColor ScaleWeightField::scaleColour(const QColor &fallback) const
{
    return m_selectedScale && m_selectedScale->color ? *m_selectedScale->color : fallback;
}

// A scale named "Gate" with shortcode 12 gives "Gate  ·  BS12"; without a shortcode the text ends
// at "BS". Unlinked, the result is empty.
QString ScaleWeightField::captionText() const
{
    if (!m_selectedScale)
        return {};
    const QString code = m_selectedScale->shortcode ? QString::number(*m_selectedScale->shortcode) : QString();
    return m_selectedScale->name + QStringLiteral("  ·  BS") + code;
}

// Derives the whole look from m_selectedScale and m_glow, so it can be called at any time and as
// often as needed. Change those two first, then call this; it runs on every animation step while a
// glow is fading.
void ScaleWeightField::applyLook()
{
    const bool linked = m_selectedScale.has_value();
    m_edit->setReadOnly(linked);
    // A linked scale with an empty name still needs a hint, hence the "Scale" text.
    m_edit->setPlaceholderText(linked ? (m_selectedScale->name.isEmpty() ? QStringLiteral("Scale")
                                                                         : m_selectedScale->name)
                                      : m_unlinkedHint);
    QFont font = theme::font(linked ? theme::TextStyle::bodyStrong : theme::TextStyle::body);
    m_edit->setFont(font);
    const QColor colour = scaleColour(theme::transferGreen);
    m_button->setIcon(linked ? glyphIcon(QStringLiteral("link_off"), colour, 22)
                             : glyphIcon(QStringLiteral("scale"), theme::blueGrey, 22));
    m_button->setToolTip(linked ? QStringLiteral("Remove scale selection") : QStringLiteral("Pick weight from scale"));
    m_caption->setVisible(linked);
    if (linked) {
        QPixmap dot(7, 7);
        dot.fill(Qt::transparent);
        QPainter painter(&dot);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(QRectF(0, 0, 7, 7));
        // The painter has to finish with the pixmap before the label is given it.
        painter.end();
        m_captionDot->setPixmap(dot);
        m_captionText->setText(captionText());
        theme::setTextColor(m_captionText, colour);
        const qreal v = m_glow;
        m_shadow->setEnabled(true);
        // The halo's alpha falls from 0.6 at v = 0 through 0.4 at v = 0.5 to 0.2 at v = 1, so a
        // linked field keeps a faint halo after the glow settles.
        m_shadow->setColor(withAlpha(colour, 0.4 * (1 - v) + 0.2));
        // The spread widens the halo by up to one unit.
        m_shadow->setBlurRadius(8 * (1 - v) + 8 + (1 - v));
    } else {
        m_shadow->setEnabled(false);
    }
    update();
    // The box is found by object name, and eventFilter recognises it by the same name, so the name
    // must stay the same in all these places.
    if (auto *box = findChild<QWidget *>(QStringLiteral("scaleWeightBox")))
        box->update();
}

// Focus events only trigger a repaint and go on to the base class, so the edit still handles them.
// The box's paint event is consumed by returning true, since the drawing here replaces the
// widget's own.
bool ScaleWeightField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        if (auto *box = findChild<QWidget *>(QStringLiteral("scaleWeightBox")))
            box->update();
    }
    if (watched->objectName() == QLatin1String("scaleWeightBox") && event->type() == QEvent::Paint) {
        auto *box = static_cast<QWidget *>(watched);
        QPainter painter(box);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool linked = m_selectedScale.has_value();
        const bool focused = m_edit->hasFocus();
        QColor fill = theme::white;
        QColor outline = focused ? theme::blueGrey : theme::fieldOutline;
        qreal width = focused ? 2 : 1;
        if (linked) {
            // The two fallbacks differ: a linked scale without a colour gets a blue-grey tint
            // inside a green outline.
            fill = withAlpha(scaleColour(theme::blueGrey), 0.06);
            const QColor colour = scaleColour(theme::transferGreen);
            outline = focused ? colour : withAlpha(colour, 0.6);
            width = focused ? 2 : 1.8;
        }
        // A pen draws half its width on either side of the path, so the rectangle is inset by that
        // half: 1 for the focused width of 2, 0.9 for 1.8. Otherwise the outer half of the outline
        // would be clipped.
        const QRectF r = QRectF(box->rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
        QPainterPath path;
        path.addRoundedRect(r, 10, 10);
        // When linked, white goes down first and the 6% tint over it, so the tint mixes with white
        // and not with whatever lies behind the box.
        painter.fillPath(path, linked ? theme::white : fill);
        if (linked)
            painter.fillPath(path, fill);
        painter.setPen(QPen(outline, width));
        painter.drawPath(path);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Stops first because starting an animation that is already running does nothing; quick weight
// changes would then not bring the glow back to full strength.
void ScaleWeightField::restartGlow()
{
    m_pulse->stop();
    m_glow = 0;
    m_pulse->start();
    applyLook();
}

// Runs for any change of the weight text, but an unlinked field does not glow, so typing by hand
// has no effect here.
void ScaleWeightField::onWeightChanged()
{
    if (m_selectedScale)
        restartGlow();
}

void ScaleWeightField::applyResult(const std::optional<ScalePickerResult> &result)
{
    if (!result)
        return;
    if (result->cleared) {
        // The link is dropped before the weight is cleared: clearing the text can call
        // onWeightChanged, which would restart the glow if a scale were still linked.
        m_selectedScale.reset();
        m_pulse->stop();
        // Stopping the animation leaves m_glow wherever it was, so it is set to the settled value
        // by hand.
        m_glow = 1;
        applyLook();
        m_weight->clear();
        return;
    }
    // Linking leaves the weight text alone; it stores the scale and starts a glow to show the new
    // link.
    m_selectedScale = *result;
    restartGlow();
}

void ScaleWeightField::removeScaleSelection()
{
    m_selectedScale.reset();
    m_pulse->stop();
    m_glow = 1;
    applyLook();
    m_weight->clear();
}

// Waits for the scale reader without blocking the interface, then hands the outcome to
// applyResult.
QCoro::Task<void> ScaleWeightField::openScaleReader()
{
    // The field stays unlinked while the reader is open, so its button would still open another;
    // this flag makes further clicks do nothing.
    if (m_opening)
        co_return;
    m_opening = true;
    QPointer<ScaleWeightField> self(this);
    const OutboundEquipementDatum container = InboundTransloadController::to().selectedOutboundEquipment.value();
    const QVariant limit(
        LoadingInstructionController::to().selectedLoadingInstruction.value().specialLoadLimit.toString());
    std::optional<QString> current;
    if (m_selectedScale)
        current = m_selectedScale->name;
    auto weighing = weighTransactionContainer(container, QPointer<QLineEdit>(m_edit), current, limit);
    const std::optional<ScalePickerResult> result = co_await std::move(weighing);
    // The widget may be destroyed during the wait. The guarded pointer is then null, and no member
    // may be touched, m_opening included.
    if (!self)
        co_return;
    m_opening = false;
    applyResult(result);
}

namespace {

QLabel *chipValue(QWidget *chip)
{
    return chip->findChild<QLabel *>(QStringLiteral("infoCardValue"));
}

} // namespace

CurrentTransactionBAG::CurrentTransactionBAG(BagTransactionForm &form, QWidget *parent)
    : TransactionSection(QStringLiteral("currentTransactionBag"), parent)
    , m_form(form)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(sectionTitle(QStringLiteral("Current Transaction"), this));
    header->addStretch(1);
    const QStringList labels{QStringLiteral("Total Bags"), QStringLiteral("Loaded"), QStringLiteral("Total ")};
    for (const QString &label : labels) {
        QWidget *chip = infoCardSingle(label, QString(), theme::navy);
        chip->setParent(this);
        chip->setObjectName(QStringLiteral("currentTransactionChip"));
        header->addWidget(chip);
        // Values are stored in label order, and updateChips writes to them by index, so a change
        // to the order of labels must be matched there.
        m_chipValues << chipValue(chip);
    }
    column->addLayout(header);

    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(16);
    m_count = transactionField(&form.countController, QString(), this);
    m_count->setObjectName(QStringLiteral("countField"));
    m_count->setInputMethodHints(Qt::ImhDigitsOnly);
    inputs->addWidget(labelledField(QStringLiteral(" "), m_count, this), 1, Qt::AlignTop);
    m_scale = new ScaleWeightField(&form.scaleWeightController, QStringLiteral("Enter Scale Weight (KG)"));
    // The labelled column is kept, not just the field, so that the label and the field are hidden
    // together.
    m_scaleColumn = labelledField(QStringLiteral("Scale Weight (KG)"), m_scale, this);
    inputs->addWidget(m_scaleColumn, 1, Qt::AlignTop);
    QLineEdit *notes = transactionField(&form.notesController, QStringLiteral("Enter any notes here"), this);
    notes->setObjectName(QStringLiteral("notesField"));
    inputs->addWidget(labelledField(QStringLiteral("Transaction Notes (Optional)"), notes, this), 1, Qt::AlignTop);
    column->addLayout(inputs);

    m_toteArea = new QWidget(this);
    m_toteArea->setObjectName(QStringLiteral("toteWeights"));
    auto *toteColumn = new QVBoxLayout(m_toteArea);
    toteColumn->setContentsMargins(0, 0, 0, 0);
    toteColumn->setSpacing(8);
    auto *toteCaption = new QLabel(QStringLiteral("Enter weight of each tote"), m_toteArea);
    toteCaption->setTextFormat(Qt::PlainText);
    toteCaption->setFont(theme::font(theme::TextStyle::lead));
    theme::setTextColor(toteCaption, theme::textSecondary);
    toteColumn->addWidget(toteCaption);
    auto *toteHolder = new QWidget(m_toteArea);
    m_toteFlow = new FlowLayout(toteHolder, 10, 10);
    m_toteFlow->setContentsMargins(0, 0, 0, 0);
    toteColumn->addWidget(toteHolder);
    column->addWidget(m_toteArea);

    column->addWidget(new PictureSlotRow(form.transactionPictures, true, this));

    // A property notifier stops listening when it is destroyed, so they are kept in m_watch for as
    // long as the section lives.
    m_watch.push_back(form.totalCount.addNotifier([this] { updateChips(); }));
    m_watch.push_back(form.capacityKg.addNotifier([this] { updateChips(); }));
    m_watch.push_back(form.currentKg.addNotifier([this] { updateChips(); }));
    m_watch.push_back(form.totalKg.addNotifier([this] { updateChips(); }));
    m_watch.push_back(form.scaleWeightNeeded.addNotifier(
        [this] { m_scaleColumn->setVisible(m_form.scaleWeightNeeded.value()); }));
    // The packaging type affects the count hint and can also change whether tote weights are
    // wanted.
    m_watch.push_back(form.packagingType.addNotifier([this] {
        updateCountHint();
        updateTotes();
    }));
    connect(&form.countController, &TextController::textChanged, this, [this] { updateTotes(); });
    // Notifiers fire only on later changes, so the starting state is filled in by hand.
    m_scaleColumn->setVisible(form.scaleWeightNeeded.value());
    updateCountHint();
    updateChips();
    updateTotes();
}

// The type is lowercased and given a plain "s": "Tote" becomes "Number of totes".
void CurrentTransactionBAG::updateCountHint()
{
    const QString hint = QStringLiteral("Number of ") + m_form.packagingType.value().toLower() + QStringLiteral("s");
    m_count->setPlaceholderText(hint);
}

// Only the loaded and total weights are cut to whole kilograms; count and capacity appear as the
// form gives them. A currentKg of "1500.75" shows as "1500 KG".
void CurrentTransactionBAG::updateChips()
{
    m_chipValues.at(0)->setText(m_form.totalCount.value() + QStringLiteral(" x ") + m_form.capacityKg.value()
                                + QStringLiteral(" KG"));
    m_chipValues.at(1)->setText(wholeKilograms(m_form.currentKg.value()) + QStringLiteral(" KG"));
    m_chipValues.at(2)->setText(wholeKilograms(m_form.totalKg.value()) + QStringLiteral(" KG  (Prev. + Current)"));
}

QStringList CurrentTransactionBAG::chipValues() const
{
    QStringList out;
    for (QLabel *label : m_chipValues)
        out << label->text();
    return out;
}

// No value from toteFieldCount hides the whole area, while a value of 0 keeps the caption with no
// fields below it. Going from 3 to 1 to 3 makes three fields once, hides two, then shows them
// again. The form must hold a weight controller for each field wanted, as they are fetched by
// index.
void CurrentTransactionBAG::updateTotes()
{
    const std::optional<int> wanted = m_form.toteFieldCount();
    const int shown = wanted.value_or(0);
    // Fields are made once and kept: lowering the count hides the higher
    // ones, raising it shows the same fields (and texts) again.
    while (m_toteFields.size() < shown) {
        const int i = int(m_toteFields.size());
        auto *field = transactionField(m_form.toteWeightControllers.at(i), QStringLiteral("Tote %1").arg(i + 1),
                                       m_toteFlow->parentWidget(), 150);
        field->setObjectName(QStringLiteral("toteField"));
        m_toteFlow->addWidget(field);
        m_toteFields << field;
    }
    for (int i = 0; i < m_toteFields.size(); ++i)
        m_toteFields.at(i)->setVisible(i < shown);
    m_toteArea->setVisible(wanted.has_value());
    // Showing and hiding fields changes which items take up room, so the flow layout has to drop
    // its cached arrangement.
    m_toteFlow->invalidate();
}

// Counts from the form instead of asking the widgets, because isVisible is false for every field
// while a parent is hidden. The second bound covers a form count that is ahead of the fields made
// so far.
QList<QLineEdit *> CurrentTransactionBAG::toteFields() const
{
    QList<QLineEdit *> out;
    const int shown = m_form.toteFieldCount().value_or(0);
    for (int i = 0; i < shown && i < m_toteFields.size(); ++i)
        out << m_toteFields.at(i);
    return out;
}

// The form is not stored and nothing is watched, since no part of this section changes with the
// form's state; only the bound controllers and the pictures link the two.
CurrentTransactionBLK::CurrentTransactionBLK(BulkTransactionForm &form, QWidget *parent)
    : TransactionSection(QStringLiteral("currentTransactionBlk"), parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 18, 20, 20);
    column->setSpacing(14);
    column->addWidget(sectionTitle(QStringLiteral("Current Transaction"), this));
    auto *inputs = new QHBoxLayout;
    inputs->setSpacing(16);
    m_amount = new ScaleWeightField(&form.amountController, QStringLiteral("Enter amount"));
    // Replaces the general name set by the field's constructor. The lookups inside the field use
    // its box's name, so they are unaffected.
    m_amount->setObjectName(QStringLiteral("amountField"));
    inputs->addWidget(labelledField(QStringLiteral("Amount (KG)"), m_amount, this), 1, Qt::AlignTop);
    QLineEdit *notes = transactionField(&form.notesController, QStringLiteral("Enter any notes here"), this);
    notes->setObjectName(QStringLiteral("notesField"));
    inputs->addWidget(labelledField(QStringLiteral("Transaction Notes (Optional)"), notes, this), 1, Qt::AlignTop);
    column->addLayout(inputs);
    column->addWidget(new PictureSlotRow(form.scaleTicketPictures, true, this));
}

} // namespace yard
