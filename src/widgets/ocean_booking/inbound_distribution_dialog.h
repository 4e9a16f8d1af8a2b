#pragma once

#include <QPointer>
#include <QPropertyNotifier>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace yard {

class OverlayDialog;
class ListPanel;
class TableView;
class RefreshableList;

// The inbound distribution plans of the current yard: a blue band with the
// total and the filters (release number, steamship line, size, release
// type, clear) over a paged table that pulls to refresh and loads more at
// its end. The plans and filters are the controller's, so they outlive the
// dialog; the size choices are the configured container sizes, read again
// at every opening.
//
// It opens with its band and the plans' placeholders; the filters and then
// the table are built in the turns after (isBuilt()), so that opening it
// never holds the screen for long. Until then the table, the panel and the
// filters' fields are null and the state is "placeholders".
class InboundDistributionDialog : public QWidget
{
    Q_OBJECT
public:
    explicit InboundDistributionDialog(QWidget *parent = nullptr);

    void setHandle(QPointer<OverlayDialog> handle) { m_handle = std::move(handle); }
    // Whether the filters and the table are built.
    bool isBuilt() const;
    // "placeholders", "empty", "failed" or "table".
    QString state() const;
    TableView *table() const { return m_table; }
    ListPanel *panel() const { return m_panel; }
    RefreshableList *list() const;
    QLineEdit *releaseNumberField() const { return m_releaseNumber; }
    QLineEdit *shippingLineField() const { return m_shippingLine; }
    QComboBox *sizeFilter() const { return m_size; }
    QComboBox *releaseTypeFilter() const { return m_releaseType; }

    // Redraws the total and the failure now (the dialog redraws them on its
    // own after each change of the plans).
    void redraw();

    static constexpr int kPlaceholders = 10;

private:
    QWidget *_buildHeader();
    void _buildFilters();
    void _buildTable();
    void _buildPanel();
    void _placePanel(ListPanel *panel);
    void fillSizes();
    void fillReleaseTypes();

    QPointer<OverlayDialog> m_handle;
    QLabel *m_total = nullptr;
    QWidget *m_filters = nullptr;
    QWidget *m_body = nullptr;
    QWidget *m_placeholders = nullptr;
    QLineEdit *m_releaseNumber = nullptr;
    QLineEdit *m_shippingLine = nullptr;
    QComboBox *m_size = nullptr;
    QComboBox *m_releaseType = nullptr;
    QLabel *m_failure = nullptr;
    ListPanel *m_panel = nullptr;
    TableView *m_table = nullptr;
    QTimer m_redraw;
    std::vector<QPropertyNotifier> m_watches;
};

// Opens the dialog (90 % of the window; a tap outside closes it). The
// caller has started the reload of the plans.
QPointer<OverlayDialog> showInboundDistributionDialog();

} // namespace yard
