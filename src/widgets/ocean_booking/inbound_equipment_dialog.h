#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace yard {

class OverlayDialog;
class PlanningTable;

// The inbound equipment (railcars and containers bringing the cargo) of one
// booking's transload order: a count by tracing status over a table of the
// units. It loads the list as it opens and empties it as it closes; it shows
// the controller's list and busy flag as they change. A tap on an equipment
// number copies it.
class InboundEquipmentDialog : public QWidget
{
    Q_OBJECT
public:
    InboundEquipmentDialog(QString bookingId, QString transloadOrderId, QString transloadOrderNumber,
                           QString customer, QWidget *parent = nullptr);
    ~InboundEquipmentDialog() override;

    void setHandle(QPointer<OverlayDialog> handle) { m_handle = std::move(handle); }
    // "placeholders", "empty", "failed" or "list".
    QString state() const { return m_state; }
    PlanningTable *table() const { return m_table; }

    static constexpr int kPlaceholders = 6;
    static constexpr int kCopiedNoticeMs = 1000;

private:
    void _loadInboundData();
    QWidget *_buildHeader();
    void _buildContent();
    void _buildInboundList();
    void copyNumber(int row);

    QString m_bookingId;
    QString m_transloadOrderId;
    QString m_transloadOrderNumber;
    QString m_customer;
    QPointer<OverlayDialog> m_handle;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_placeholders = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_failure = nullptr;
    QWidget *m_list = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_tracing = nullptr;
    PlanningTable *m_table = nullptr;
    QString m_state;
};

// Opens the dialog (85 % of the window; a tap outside closes it) and starts
// its load. Returns at once.
QPointer<OverlayDialog> showInboundEquipmentDialog(QString bookingId, QString transloadOrderId,
                                                   QString transloadOrderNumber, QString customer);

} // namespace yard
