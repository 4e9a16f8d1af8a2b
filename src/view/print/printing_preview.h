#pragma once

#include "controller/print/print_preview_form.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace yard {

class CustomLabelPdfScreen;
class ToggleSwitch;
class UniversalPrintPdfScreen;

// The screen on which the operator prepares and prints the pallet tags (or
// the customisable label) of one loading instruction for one inbound
// equipment or storage row: copies, starting pallet number, one or two cars,
// and a live preview that is rebuilt once typing settles.
class PrintingPreview : public QWidget
{
    Q_OBJECT
public:
    explicit PrintingPreview(PrintPreviewForm::Source source, QWidget *parent = nullptr);
    ~PrintingPreview() override;

    PrintPreviewForm &form() { return *m_form; }
    // The two panes of pages; the one not shown as the screen opens is
    // built a turn later (or here, when asked for first).
    UniversalPrintPdfScreen *tagScreen();
    CustomLabelPdfScreen *labelScreen();
    QTimer &previewTimer() { return m_previewTimer; }

    // "Generate & Print" and "A4": the checks, then the embedded screen's
    // print operation. False when a check stopped it or nothing was printed.
    QCoro::Task<bool> generateAndPrint(bool a4);

private:
    QWidget *buildLabelTypeCard();
    QWidget *buildEquipmentCard();
    QWidget *buildPrintConfigurationCard();
    QWidget *buildCustomDetailsCard();
    QWidget *buildActionButtons();
    void syncAll();
    void syncSecondCarPicker();
    // The fields' error lines, the buttons and the preview's place.
    void syncChecks();
    void syncCustomDetails();
    // Whether a pane is shown: the tag's or the label's, by the choice,
    // unless the card says what stands in the way.
    bool paneShown(bool custom) const;
    void schedulePreview();
    void rebuildPreview();

    PrintPreviewForm *m_form = nullptr;
    QVBoxLayout *m_barHolder = nullptr;
    QString m_shownTitle;
    QWidget *m_labelTypeCard = nullptr;
    ToggleSwitch *m_labelSwitch = nullptr;
    QLabel *m_labelBadge = nullptr;
    QWidget *m_configCard = nullptr;
    QWidget *m_customCard = nullptr;
    QLabel *m_optionsHeading = nullptr;
    ToggleSwitch *m_carsSwitch = nullptr;
    QLabel *m_carsBadge = nullptr;
    QLineEdit *m_carNumber = nullptr;
    QLineEdit *m_batchNumber = nullptr;
    QLineEdit *m_bagsNumber = nullptr;
    QWidget *m_secondCarBox = nullptr;
    ToggleSwitch *m_incompleteSwitch = nullptr;
    QWidget *m_pickerSpinner = nullptr;
    QComboBox *m_picker = nullptr;
    QLineEdit *m_batchNumber2 = nullptr;
    QLineEdit *m_bagsNumber2 = nullptr;
    QWidget *m_copiesBox = nullptr;
    QLineEdit *m_copies = nullptr;
    QLineEdit *m_startNumber = nullptr;
    QLabel *m_startError = nullptr;
    QLabel *m_copiesError = nullptr;
    QLabel *m_customCopiesError = nullptr;
    QLabel *m_bagsError = nullptr;
    QLabel *m_bags2Error = nullptr;
    QLabel *m_previewProblem = nullptr;
    QVBoxLayout *m_customRows = nullptr;
    QLineEdit *m_customCopies = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_a4Button = nullptr;
    QLabel *m_previewHeading = nullptr;
    QVBoxLayout *m_previewColumn = nullptr;
    UniversalPrintPdfScreen *m_tagScreen = nullptr;
    CustomLabelPdfScreen *m_labelScreen = nullptr;
    QTimer m_previewTimer;
    QMetaObject::Connection m_candidatesWatch, m_candidatesBusyWatch;
};

} // namespace yard
