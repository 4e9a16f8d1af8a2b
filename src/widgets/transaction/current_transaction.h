#pragma once

#include "widgets/scale/scale_picker_dialog.h"
#include "widgets/transaction/transaction_parts.h"

#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QGraphicsDropShadowEffect;
class QLabel;
class QLineEdit;
class QToolButton;
class QVariantAnimation;

namespace yard {

class BagTransactionForm;
class BulkTransactionForm;
class FlowLayout;
class PictureSlotRow;
class TextController;

// A weight field that can be linked to a truck scale through the scale
// reader. Unlinked it is editable and its scale button opens the reader;
// linked it is read-only, tinted in the scale's colour, names the scale
// under it and glows each time the weight changes.
class ScaleWeightField : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPulseMs = 700;

    ScaleWeightField(TextController *weight, const QString &unlinkedHint, QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QToolButton *scaleButton() const { return m_button; }
    const std::optional<ScalePickerResult> &selectedScale() const { return m_selectedScale; }
    // The glow's progress, 0 (strong) to 1 (settled); 1 while unlinked.
    qreal glowValue() const { return m_glow; }
    QString captionText() const;

    // The outcome of the scale reader: none leaves everything as it is, a
    // cleared result unlinks and clears the weight, a chosen scale links.
    void applyResult(const std::optional<ScalePickerResult> &result);
    // "Remove scale selection": unlink, then clear the weight.
    void removeScaleSelection();

protected:
    // Paints the field's box: white and grey, or tinted in the linked
    // scale's colour.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> openScaleReader();
    void onWeightChanged();
    void restartGlow();
    void applyLook();
    QColor scaleColour(const QColor &fallback) const;

    TextController *m_weight;
    QString m_unlinkedHint;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_button = nullptr;
    QWidget *m_caption = nullptr;
    QLabel *m_captionDot = nullptr;
    QLabel *m_captionText = nullptr;
    QGraphicsDropShadowEffect *m_shadow = nullptr;
    QVariantAnimation *m_pulse = nullptr;
    qreal m_glow = 1.0;
    bool m_opening = false;
    std::optional<ScalePickerResult> m_selectedScale;
};

// "Current Transaction" of the bag and big-bag screen: the totals, the
// count, the scale weight when needed, the notes, one weight per tote, and
// the section's pictures.
class CurrentTransactionBAG : public TransactionSection
{
    Q_OBJECT
public:
    explicit CurrentTransactionBAG(BagTransactionForm &form, QWidget *parent = nullptr);

    QLineEdit *countField() const { return m_count; }
    ScaleWeightField *scaleWeightField() const { return m_scale; }
    // The tote fields shown, in order.
    QList<QLineEdit *> toteFields() const;
    // "Total Bags", "Loaded", "Total " chips' values.
    QStringList chipValues() const;

private:
    void updateChips();
    void updateTotes();
    void updateCountHint();

    BagTransactionForm &m_form;
    QList<QLabel *> m_chipValues;
    QLineEdit *m_count = nullptr;
    QWidget *m_scaleColumn = nullptr;
    ScaleWeightField *m_scale = nullptr;
    QWidget *m_toteArea = nullptr;
    FlowLayout *m_toteFlow = nullptr;
    QList<QLineEdit *> m_toteFields;
    std::vector<QPropertyNotifier> m_watch;
};

// "Current Transaction" of the bulk screen: the amount with its scale link,
// the notes and the scale ticket picture.
class CurrentTransactionBLK : public TransactionSection
{
    Q_OBJECT
public:
    explicit CurrentTransactionBLK(BulkTransactionForm &form, QWidget *parent = nullptr);

    ScaleWeightField *amountField() const { return m_amount; }

private:
    ScaleWeightField *m_amount = nullptr;
};

// The whole-kilogram part of a weight text: what comes before the first ".".
QString wholeKilograms(const QString &kg);

} // namespace yard
