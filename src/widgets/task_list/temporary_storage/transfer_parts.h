#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class QVBoxLayout;
class QVariantAnimation;

namespace yard {

class BasicSearchField;
class FlowLayout;
class TappableBox;

// A one-line label that ends in an ellipsis when its text does not fit.
class TransferElidedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TransferElidedLabel(const QString &text, QWidget *parent = nullptr);
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_full;
};

// One value line of a booking or container card: an icon, the grey label
// followed by ": ", and the value (cut with an ellipsis when too long).
QWidget *cardValueLine(const QString &icon, const QString &label, const QString &value);
// The same line without the icon: "Label: value".
QWidget *cardPlainValueLine(const QString &label, const QString &value);
// Two card lines side by side, each half the width.
QWidget *cardTwoColumns(QWidget *left, QWidget *right);
// The thin grey line between a card's first line and the rest.
QWidget *cardDivider(QWidget *parent = nullptr);
// `color` with its alpha set to `alpha`.
QColor transferTint(QColor color, int alpha);

// The narrowest a booking or container card gets; the panels' lines share
// their width among as many cards as fit.
inline constexpr int kTransferCardMinimumWidth = 310;

// The frame of a booking or container card: at least 310 wide, rounded,
// tinted; green with a green border when selected. Its lines go into the column it has
// as layout (`column`).
TappableBox *selectableTransferCard(const QString &objectName, bool selected, QVBoxLayout *&column);

// A load-out panel: a bold title row (with room for buttons and a search
// field) over a flow of cards. While its list loads the flow shows one
// shimmer card; an empty list shows a grey line of text instead.
class CardFlowPanel : public QWidget
{
    Q_OBJECT
public:
    // The cards shown now.
    QList<TappableBox *> cards() const;
    BasicSearchField *searchField() const { return m_search; }

protected:
    struct Texts
    {
        QString objectName;      // the panel's
        QString title;
        QString titleName;
        QString placeholderName; // the shimmer card's
        QString emptyText;
        QString emptyName;
    };

    // Builds the title row; `headerSpacing` below zero keeps the default.
    CardFlowPanel(Texts texts, int headerSpacing, QWidget *parent);

    // The title row, for what the panel adds after the title.
    QHBoxLayout *header() const { return m_header; }
    // Adds the search field (150 wide, "Search...", no button) starting at
    // `text` to the title row.
    void addSearchField(const QString &text, std::function<void(const QString &)> onChanged,
                        const QString &objectName);
    // Adds the flow of cards under the title row; call once the title row
    // is complete.
    void addCardFlow();
    // Replaces what the flow shows: the placeholder while `loading`, the
    // empty text when `empty`, else the cards `addCards` hands to addCard().
    void rebuildCards(bool loading, bool empty, const std::function<void()> &addCards);
    void addCard(TappableBox *card);

private:
    Texts m_texts;
    QVBoxLayout *m_column = nullptr;
    QHBoxLayout *m_header = nullptr;
    BasicSearchField *m_search = nullptr;
    FlowLayout *m_flow = nullptr;
    QList<QPointer<TappableBox>> m_cards;
};

// An on/off switch whose track turns green when on.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    static int animationMs;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override;

private:
    qreal m_knob = 0;
    QVariantAnimation *m_animation = nullptr;
};

} // namespace yard
