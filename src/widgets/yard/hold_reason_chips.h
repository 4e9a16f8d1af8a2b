#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace yard {

class FlowLayout;
class TappableBox;

// The hold reasons on offer (`YardController::holdReasonList`) as choice
// chips, shared by every hold dialog: a spinner while they load, the failure
// with "Retry" when they could not be loaded, "No issues found" when the
// server has none. A chosen chip is tinted, with a check mark and its label
// in the brand red. The owner decides what is chosen and what a tap does,
// and calls redraw() when its choice changes.
class HoldReasonChips : public QWidget
{
    Q_OBJECT
public:
    using IsChosen = std::function<bool(const QString &name)>;
    using OnTap = std::function<void(const QString &name)>;

    HoldReasonChips(IsChosen isChosen, OnTap onTap, QWidget *parent = nullptr);

    void redraw();
    QList<TappableBox *> chips() const;

private:
    IsChosen m_isChosen;
    OnTap m_onTap;
    QWidget *m_loading = nullptr;
    QWidget *m_failed = nullptr;
    QLabel *m_failedText = nullptr;
    QLabel *m_empty = nullptr;
    QWidget *m_chipHolder = nullptr;
    FlowLayout *m_flow = nullptr;
    QList<QPointer<TappableBox>> m_chips;
};

} // namespace yard
