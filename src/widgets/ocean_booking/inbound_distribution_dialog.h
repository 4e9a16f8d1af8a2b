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
class InboundDistributionDialog : public QWidget
{
    Q_OBJECT
public:
    explicit InboundDistributionDialog(QWidget *parent = nullptr);

    void setHandle(QPointer<OverlayDialog> handle) { m_handle = std::move(handle); }
    // "placeholders", "empty", "failed" or "table".
    QString state() const;
    TableView *table() const { return m_table; }
    ListPanel *panel() const { return m_panel; }
    RefreshableList *list() const;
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
    void fillSizes();
    void fillReleaseTypes();

    QPointer<OverlayDialog> m_handle;
    QLabel *m_total = nullptr;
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
