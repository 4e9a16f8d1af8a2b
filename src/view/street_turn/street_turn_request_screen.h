#pragma once

#include <QHash>
#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;

namespace yard {

class AnimatedButton;
class ListPanel;
class PagedCardModel;

// The street-turn requests not yet confirmed: a header (back, the title,
// the chip of rows loaded over the total, and the "EQ #", "Shipping Line"
// and "Size" filters) over the cards, which pull to refresh and load the
// next page at their end. Six placeholders stand in while page 1 loads.
// "Confirm Street Turn" on a card is the action button of the other
// screens: a tap checks the request and opens the confirm dialog, and the
// button shows FAILED when the request is refused, SUCCESS when the dialog
// opened. It holds nothing: the filters, rows and count are the
// controller's, and opening it reloads page 1 with the filters as they
// stand. It takes no arguments, so the Yard section can push it as it is.
class StreetTurnRequestScreen : public QWidget
{
    Q_OBJECT
public:
    explicit StreetTurnRequestScreen(QWidget *parent = nullptr);

    ListPanel *panel() const { return m_panel; }
    QLabel *countChip() const { return m_count; }
    QLineEdit *equipmentNumberField() const { return m_equipmentNumber; }
    QLineEdit *shippingLineField() const { return m_shippingLine; }
    QLineEdit *sizeField() const { return m_size; }
    QWidget *sizeSearchButton() const { return m_sizeSearch; }

    // The action button standing on the card of `row` while it shows its
    // progress or how it ended; none while the card's button is at rest
    // (the card paints it then).
    AnimatedButton *confirmButton(int row) const;

    static constexpr int kPlaceholders = 6;
    // Three cards a row from 900 wide, two from 500, else one.
    static int columnsFor(int width);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *_buildHeader(QWidget *parent);
    void _onConfirmPressed(int row);
    // Whether the dialog of the request on `row` opened (false: refused).
    bool confirmRequest(int row);
    // The key that finds a request's card again after the rows changed.
    QString cardKey(int row) const;
    int rowOfKey(const QString &key) const;
    // Puts each running button on its card again, and drops those whose
    // card is gone.
    void placeConfirmButtons();

    QLabel *m_count = nullptr;
    QLineEdit *m_equipmentNumber = nullptr;
    QLineEdit *m_shippingLine = nullptr;
    QLineEdit *m_size = nullptr;
    QWidget *m_sizeSearch = nullptr;
    PagedCardModel *m_cards = nullptr;
    ListPanel *m_panel = nullptr;
    // The running card buttons by cardKey().
    QHash<QString, QPointer<AnimatedButton>> m_confirmButtons;
};

} // namespace yard
