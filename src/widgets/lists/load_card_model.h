#pragma once

#include "controller/load_state.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

namespace yard {

// A loaded list (a Load, or any load state beside its records) as rows of
// cards: PagedCardModel for the lists that are not paged. The model follows
// the state by itself: it is reset when the records are replaced and when
// its placeholders come or go with the busy flag.
class LoadCardModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // When the placeholder rows stand in for the cards.
    enum class Placeholders {
        WhileEmptyAndBusy, // a load runs and no record is held
        WhileBusy,         // a load runs, even over the records of the last one
    };

    struct Rows
    {
        // The number of records; read once at each reset (a model that
        // keeps its cards ready-made reads them here).
        std::function<int()> count;
        // The card content of row i (card_roles::Content).
        std::function<QVariant(int)> content;
        // The text of row i under Qt::DisplayRole (the card's title).
        std::function<QString(int)> title;
        // The text of row i under Qt::UserRole (its id), if the rows have one.
        std::function<QString(int)> id;
    };

    LoadCardModel(const LoadState *load, Rows rows, int placeholders, Placeholders when, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    bool showsPlaceholders() const { return m_placeholders; }
    // Reads the records again.
    void reload();
    // The content of the cards changed in place (a selection): every card
    // is painted anew.
    void contentChanged();

private:
    bool wantsPlaceholders() const;
    void onBusyChanged();

    QPointer<const LoadState> m_load;
    Rows m_read;
    int m_placeholderRows = 0;
    Placeholders m_when;
    bool m_placeholders = false;
    int m_rows = 0;
};

} // namespace yard
