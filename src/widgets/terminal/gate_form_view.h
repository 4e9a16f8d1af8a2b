#pragma once

#include "widgets/chrome/pointer_hold.h"

#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <vector>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace yard {

class AnimatedButton;
class CircularProgress;
class GlyphLabel;
class TappableBox;
class TerminalForm;

// The gate form on screen: the header with the mode tabs, the busy circle
// and the current yard; the "Service Details" card with the chips and the
// truck, chassis, trailer and container sections; the "Driver Details" card;
// and "Submit". The cards are built again from the form whenever its rows,
// choices or look-up lists change; the field that had the focus keeps it.
class GateFormView : public QWidget
{
    Q_OBJECT
public:
    explicit GateFormView(TerminalForm *form, QWidget *parent = nullptr);
    ~GateFormView() override;

    AnimatedButton *submitButton() const { return m_submit; }

private:
    void scheduleRebuild();
    void rebuild();
    void updateHeader();
    QWidget *serviceCard();
    QWidget *driverCard();
    QWidget *containerBlock(int row);
    QWidget *locationRow();
    QWidget *truckingDetails(QWidget *parent);
    QWidget *trailerDetails(QWidget *parent);

    TerminalForm *m_form;
    QWidget *m_cards = nullptr;
    QScrollArea *m_scroll = nullptr;
    struct Tab
    {
        TappableBox *box = nullptr;
        QLabel *label = nullptr;
        GlyphLabel *glyph = nullptr;
    };
    QList<Tab> m_tabs;
    CircularProgress *m_busy = nullptr;
    QLabel *m_yard = nullptr;
    AnimatedButton *m_submit = nullptr;
    bool m_rebuildQueued = false;
    // A chip or a field held by a finger keeps its press: the form is drawn
    // anew once the press has ended.
    WhenPressEnds m_rebuildWhenPressEnds{this, [this] { rebuild(); }};
    std::vector<QPropertyNotifier> m_notifiers;
};

} // namespace yard
