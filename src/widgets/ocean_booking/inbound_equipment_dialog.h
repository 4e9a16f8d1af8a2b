#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;

namespace yard {

class OverlayDialog;
class ListPanel;
class TableView;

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
    QString state() const;
    TableView *table() const { return m_table; }
    ListPanel *panel() const { return m_panel; }

    static constexpr int kPlaceholders = 6;
    static constexpr int kCopiedNoticeMs = 1000;

private:
    void _loadInboundData();
    QWidget *_buildHeader();
    QWidget *_buildSummary();
    void _buildContent();
    void copyNumber(int row);

    QString m_bookingId;
    QString m_transloadOrderId;
    QString m_transloadOrderNumber;
    QString m_customer;
    QPointer<OverlayDialog> m_handle;
    ListPanel *m_panel = nullptr;
    QLabel *m_failure = nullptr;
    QLabel *m_count = nullptr;
    QWidget *m_tracing = nullptr;
    TableView *m_table = nullptr;
};

// Opens the dialog (85 % of the window; a tap outside closes it) and starts
// its load. Returns at once.
QPointer<OverlayDialog> showInboundEquipmentDialog(QString bookingId, QString transloadOrderId,
                                                   QString transloadOrderNumber, QString customer);

} // namespace yard
