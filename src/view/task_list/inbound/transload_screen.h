#pragma once

#include "model/task_list/loading_task_record.h"

#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace yard {

class BasicSearchField;
class CardViewTransloadContainers;
class CardViewTransloadTransaction;
class InboundTransloadController;
class PictureThumbnails;
class StatusBadge;

// The transload workspace for the selected loading instruction and booking:
// the title chips, the inbound card, the pending-inspection banner, the
// requirement tabs, the "Container" and "Transaction" tabs with the status
// badges and the search box, and the floating "Into Warehouse" and "Add
// Container" buttons. It is built anew (and reloads) each time it is the top
// of the shell's stack again; the tabs, with their badges and search box, a
// turn after the rest.
class TransloadScreen : public QWidget
{
    Q_OBJECT
public:
    explicit TransloadScreen(LoadingTaskRecord source, QWidget *parent = nullptr);

    const LoadingTaskRecord &source() const { return m_source; }
    const QStringList &requirementTabs() const { return m_requirementTabs; }
    int currentMainTab() const { return m_currentMainTab; }
    PictureThumbnails *thumbnails() const { return m_thumbnails; }

    // The counts the badges show: Total, Loaded, Partial, Empty.
    QList<int> badgeCounts() const;

    // "Into Warehouse": the WAREHOUSE pseudo container becomes the target and
    // the transaction screen of the instruction's type is pushed.
    void startIntoWarehouse();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *titleChips();
    QWidget *requirementSection(QWidget *parent);
    QWidget *mainTabs(QWidget *parent);
    void refreshBanner();
    void refreshBadges();
    void setMainTab(int index);
    CardViewTransloadTransaction *transactionsPage();
    void placeFloatingButtons();

    InboundTransloadController &m_transload;
    LoadingTaskRecord m_source;
    QStringList m_requirementTabs;
    int m_currentMainTab = 0;
    PictureThumbnails *m_thumbnails = nullptr;
    QWidget *m_banner = nullptr;
    QLabel *m_bannerText = nullptr;
    QList<StatusBadge *> m_badges;
    BasicSearchField *m_search = nullptr;
    QList<QWidget *> m_mainPages;
    CardViewTransloadContainers *m_containers = nullptr;
    CardViewTransloadTransaction *m_transactions = nullptr;
    QVBoxLayout *m_mainColumn = nullptr;
    QWidget *m_floating = nullptr;
    QPropertyNotifier m_instructionNotifier;
};

} // namespace yard
