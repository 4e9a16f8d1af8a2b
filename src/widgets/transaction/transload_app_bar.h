#pragma once

#include <QProperty>
#include <QPropertyNotifier>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace yard {

class CustomizedAppBar;
class FlowLayout;

// The title bar of the transaction screens: "Transaction", the back arrow,
// and the switches "Inbound source empty?", "Loaded" (not into the
// warehouse) and "Issues" on the screen's three flags. Turning "Issues" on
// reloads the packaging issue choices.
class TransloadAppBar : public QWidget
{
    Q_OBJECT
public:
    TransloadAppBar(QProperty<bool> &loaded, QProperty<bool> &issues, QProperty<bool> &inboundEmpty,
                    QWidget *parent = nullptr);

    CustomizedAppBar *bar() const { return m_bar; }

private:
    void rebuild();

    QProperty<bool> &m_loaded;
    QProperty<bool> &m_issues;
    QProperty<bool> &m_inboundEmpty;
    QVBoxLayout *m_column = nullptr;
    CustomizedAppBar *m_bar = nullptr;
    QPropertyNotifier m_warehouse;
};

// The read-only cards at the top of the transaction screens: container,
// booking, source, lot, weights, type, commodity and the requested amount.
class InfoCardList : public QWidget
{
    Q_OBJECT
public:
    explicit InfoCardList(QWidget *parent = nullptr);

    // The labels of the cards shown, in order.
    QStringList labels() const;

private:
    void rebuild();

    FlowLayout *m_flow = nullptr;
    std::vector<QPropertyNotifier> m_watch;
};

} // namespace yard
