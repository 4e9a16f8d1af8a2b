#pragma once

#include "controller/transload/cleaning_log_rules.h"
#include "widgets/overlays/overlay_manager.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QLineEdit;
class QStackedLayout;
class QTimeEdit;
class QVBoxLayout;

namespace yard {

class AnimatedButton;
class TappableBox;

// Picks a day between 1 January 2024 and a day from now, then a time, both
// starting at `initial`; gives the day at that hour and minute (seconds
// zero), or nothing when either step is cancelled.
class CleaningLogTimePicker : public OverlayCard
{
    Q_OBJECT
public:
    using Picked = std::function<void(std::optional<QDateTime>)>;

    CleaningLogTimePicker(const QDateTime &initial, Picked onPicked, QWidget *parent = nullptr);
    QPointer<OverlayDialog> open();

    QCalendarWidget *calendar() const { return m_calendar; }
    QTimeEdit *timeEdit() const { return m_time; }
    void acceptDate();
    void acceptTime();
    void cancel();

private:
    QStackedLayout *m_pages = nullptr;
    QCalendarWidget *m_calendar = nullptr;
    QTimeEdit *m_time = nullptr;
    Picked m_onPicked;
    QPointer<OverlayDialog> m_handle;
};

// The "Audit Cleaning Log" dialog: records that a transload machine was
// cleaned between the load it last ran ("From", searched by inbound
// equipment number or typed in) and the load about to run ("To"), or at the
// end of the day. It closes only through its own buttons.
class AuditCleaningLogDialog : public OverlayCard
{
    Q_OBJECT
public:
    explicit AuditCleaningLogDialog(CleaningLogCharacteristics current, QWidget *parent = nullptr);

    void setHandle(QPointer<OverlayDialog> handle) { m_handle = std::move(handle); }
    QPointer<OverlayDialog> handle() const { return m_handle; }

    // What the operator has entered so far.
    CleaningLogForm form() const;
    const CleaningLogCharacteristics &current() const { return m_current; }
    QStringList machines() const { return m_machines; }

    void setEndOfDay(bool on);
    void chooseMachine(const QString &machine);
    // Fills the From fields from a candidate and closes the candidates.
    void applyFromRecord(const boost::json::value &row);
    void setStart(const QDateTime &start);
    void setEnd(const QDateTime &end);
    // The Save button's action: true when the log was saved.
    QCoro::Task<bool> save();

    QLineEdit *fromField(const QString &key) const;
    QComboBox *specificationField() const { return m_spec; }
    QCheckBox *endOfDaySwitch() const { return m_eodSwitch; }
    QWidget *candidatePanel() const { return m_panel; }
    QList<TappableBox *> candidateEntries() const;
    QList<TappableBox *> machineChips() const;
    AnimatedButton *saveButton() const { return m_save; }
    TappableBox *startTimeField() const { return m_startField; }
    TappableBox *endTimeField() const { return m_endField; }
    // The "To" value shown for a key.
    QString toValue(const QString &key) const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *buildHeader(QWidget *content);
    QLayout *buildEnds();
    QLayout *buildTimes(QWidget *content);
    void addMachines(QVBoxLayout *column, QWidget *content);
    QWidget *buildFooter(QWidget *content);
    QWidget *buildFromCard();
    QWidget *buildInfoCard();
    QWidget *fromRow(const QString &caption, QWidget *input);
    void redrawCandidates();
    void redrawEndOfDay();
    void redrawMachines();
    void redrawTimes();
    void placePanel();
    void pickStart();
    void pickEnd();

    CleaningLogCharacteristics m_current;
    QPointer<OverlayDialog> m_handle;
    bool m_eod = false;
    QDateTime m_start;
    QDateTime m_end;
    QStringList m_machines;
    QString m_machine;

    QLineEdit *m_eqNo = nullptr;
    QLineEdit *m_booking = nullptr;
    QLineEdit *m_commodity = nullptr;
    QLineEdit *m_grade = nullptr;
    QComboBox *m_spec = nullptr;
    QLineEdit *m_lot = nullptr;
    QLineEdit *m_customer = nullptr;
    QWidget *m_fromCard = nullptr;
    QWidget *m_eqRow = nullptr;
    QWidget *m_panel = nullptr;
    QVBoxLayout *m_panelColumn = nullptr;
    QWidget *m_toCard = nullptr;
    QList<QPair<QString, QLabel *>> m_toValues;
    QWidget *m_toEodChip = nullptr;
    QLabel *m_eodLine = nullptr;
    TappableBox *m_eodChip = nullptr;
    QCheckBox *m_eodSwitch = nullptr;
    TappableBox *m_startField = nullptr;
    TappableBox *m_endField = nullptr;
    QLabel *m_startText = nullptr;
    QLabel *m_endText = nullptr;
    QWidget *m_machineHolder = nullptr;
    QLabel *m_machineHint = nullptr;
    AnimatedButton *m_save = nullptr;
};

// Opens the dialog for the load `characteristics` describes and returns at
// once.
QPointer<OverlayDialog> showAuditCleaningLogDialog(CleaningLogCharacteristics characteristics);

} // namespace yard
