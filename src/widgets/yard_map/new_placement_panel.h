#pragma once

#include "widgets/yard_map/placement_parts.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTimer;
class QVBoxLayout;

namespace yard {

class AdjacentSpotsPicker;
class NewPlacementForm;
class SectionHeading;
class SlotPicker;
class SpotPreviewPanel;
class YardMapController;

// The New Placement pane of the Yard Placement screen: the form card (the
// container looked up in the yard inventory, then the slot, date,
// oversized bays and notes, and the submit) and, on a wide pane, the bay
// preview beside it (built the first time it shows); on a narrow one the
// preview opens in a sheet. The form's state and work are its
// NewPlacementForm's; the pane shows them and passes the operator's
// choices on.
class NewPlacementPanel : public QWidget
{
    Q_OBJECT
public:
    // Built in two parts, the slot section (picker, date, oversized, notes)
    // is the rest.
    explicit NewPlacementPanel(YardMapController *controller, QWidget *parent = nullptr,
                               PaneBuild build = PaneBuild::Whole);
    ~NewPlacementPanel() override;

    NewPlacementForm *form() const { return m_form; }
    // Pane widths from which the preview stands beside the form.
    static constexpr int kWideFrom = 1100;
    bool isWide() const { return m_wide; }

    QLineEdit *numberField() const { return m_number; }
    QPushButton *findButton() const { return m_suffix; }
    // The suggestions under the number field; null until they first open.
    QListWidget *suggestionList() const { return m_suggestList; }
    SlotPicker *slotPicker() const { return m_slotPicker; }
    AdjacentSpotsPicker *adjacentPicker() const { return m_adjacent; }
    // The preview beside the form; null until it first shows there.
    SpotPreviewPanel *preview() const { return m_preview; }
    QPushButton *submitButton() const { return m_submit; }
    QPushButton *previewButton() const { return m_previewButton; }
    QCheckBox *oversizedSwitch() const { return m_oversized; }
    QString footerText() const;
    QWidget *lookupArea() const { return m_lookupHost; }
    // Null until the slot section is built.
    QWidget *slotSection() const { return m_slotSection; }
    // Builds the slot section if it was left for later.
    void buildRest();
    bool isWhole() const { return m_slotSection != nullptr; }

    // Opens the suggestion list under the number field.
    void openSuggestions();
    // The preview in a sheet over the window (the narrow layout's).
    void openPreviewSheet();
    // The form scrolled back to its top, the number field taking the keys:
    // where the next placement starts once a saved one's dialog is closed.
    void backToTheContainer();
    QScrollArea *formScroll() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildBody(PaneBuild build);
    QWidget *buildNumberField(QWidget *body);
    QWidget *buildFooter();
    void watchChanges(YardMapController *controller);
    void findTypedNumber();
    void sync();
    void buildSlotSection();
    void syncLookup();
    void syncSuggestions();
    void buildSuggestList();
    void syncPicker();
    void syncLayout();
    void mapChanged();
    void submit();
    void pickDate();
    void pickAnother();

    QPointer<YardMapController> m_controller;
    NewPlacementForm *m_form = nullptr;
    bool m_wide = false;
    bool m_suggestionsOpen = false;
    QString m_lookupKey;
    int m_pickerGeneration = -1;
    QTimer *m_mapTimer = nullptr;
    // The bays changed since the map was last redrawn.
    bool m_baysChanged = false;
    QPropertyNotifier m_yardWatch;

    QWidget *m_card = nullptr;
    QLabel *m_headerIcon = nullptr;
    QLabel *m_title = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLineEdit *m_number = nullptr;
    QPushButton *m_suffix = nullptr;
    QLabel *m_tick = nullptr;
    QListWidget *m_suggestList = nullptr;
    QVBoxLayout *m_bodyColumn = nullptr;
    int m_suggestAt = 0;
    QWidget *m_lookupHost = nullptr;
    QVBoxLayout *m_lookupLayout = nullptr;
    QWidget *m_slotSection = nullptr;
    // The form's scrolled body, where the slot section goes.
    QWidget *m_body = nullptr;
    SectionHeading *m_slotHeading = nullptr;
    SectionHeading *m_moveHeading = nullptr;
    QLabel *m_mismatch = nullptr;
    QWidget *m_dateField = nullptr;
    QPushButton *m_date = nullptr;
    QVBoxLayout *m_pickerLayout = nullptr;
    SlotPicker *m_slotPicker = nullptr;
    QWidget *m_oversizedBox = nullptr;
    QCheckBox *m_oversized = nullptr;
    QLabel *m_oversizedNote = nullptr;
    AdjacentSpotsPicker *m_adjacent = nullptr;
    QPlainTextEdit *m_notes = nullptr;
    QLabel *m_footer = nullptr;
    QPushButton *m_submit = nullptr;
    QPushButton *m_previewButton = nullptr;
    SpotPreviewPanel *m_preview = nullptr;
};

} // namespace yard
