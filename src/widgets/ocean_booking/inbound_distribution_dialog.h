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
class QStackedWidget;

namespace yard {

class OverlayDialog;
class PlanningTable;
class RefreshableList;

// The inbound distribution plans of the current yard: a blue band with the
// total and the filters (release number, steamship line, size, release
// type, clear) over a paged table that pulls to refresh and loads more at
// its end. The plans and filters are the controller's, so they outlive the
// dialog; the size choices are the configured container sizes, read again
// at every opening.
class InboundDistributionDialog : public QWidget
{
    Q_OBJECT
public:
    explicit InboundDistributionDialog(QWidget *parent = nullptr);

    void setHandle(QPointer<OverlayDialog> handle) { m_handle = std::move(handle); }
    // "placeholders", "empty", "failed" or "table".
    QString state() const { return m_state; }
    PlanningTable *table() const { return m_table; }
    RefreshableList *list() const { return m_list; }
    QLineEdit *releaseNumberField() const { return m_releaseNumber; }
    QLineEdit *shippingLineField() const { return m_shippingLine; }
    QComboBox *sizeFilter() const { return m_size; }
    QComboBox *releaseTypeFilter() const { return m_releaseType; }

    // Redraws now (the dialog redraws on its own after a change).
    void redraw();

    static constexpr int kPlaceholders = 10;

private:
    QWidget *_buildHeader();
    QWidget *_buildFilters();
    QCoro::Task<void> _onRefresh();
    QCoro::Task<void> _onLoading();
    void fillSizes();
    void fillReleaseTypes();
    void rowsAppended(int first, int count);

    QPointer<OverlayDialog> m_handle;
    QLabel *m_total = nullptr;
    QLineEdit *m_releaseNumber = nullptr;
    QLineEdit *m_shippingLine = nullptr;
    QComboBox *m_size = nullptr;
    QComboBox *m_releaseType = nullptr;
    QStackedWidget *m_stack = nullptr;
    QWidget *m_empty = nullptr;
    QLabel *m_failure = nullptr;
    RefreshableList *m_list = nullptr;
    QWidget *m_placeholders = nullptr;
    PlanningTable *m_table = nullptr;
    QString m_state;
    // The plans were replaced since the table was filled.
    bool m_stale = true;
    QTimer m_redraw;
    std::vector<QPropertyNotifier> m_watches;
};

// Opens the dialog (90 % of the window; a tap outside closes it). The
// caller has started the reload of the plans.
QPointer<OverlayDialog> showInboundDistributionDialog();

} // namespace yard
