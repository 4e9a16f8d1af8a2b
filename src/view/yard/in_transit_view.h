#pragma once

#include <QWidget>

class QLineEdit;

namespace yard {

class ListPanel;
class TableView;

// "Yard Move - In Transit": the units moving between yards, searched by
// number, each with "Arrive", which opens the completion of its move.
// Opening it empties the search and loads the whole list.
class InTransitView : public QWidget
{
    Q_OBJECT
public:
    static constexpr auto kArrivePart = "arrive";

    explicit InTransitView(QWidget *parent = nullptr);

    ListPanel *panel() const { return m_panel; }
    TableView *table() const { return m_table; }
    QLineEdit *search() const { return m_search; }

private:
    void arrive(int row);

    ListPanel *m_panel = nullptr;
    TableView *m_table = nullptr;
    QLineEdit *m_search = nullptr;
};

} // namespace yard
