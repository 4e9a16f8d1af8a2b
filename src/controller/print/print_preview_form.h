#pragma once

#include "model/transload/all_inbound_equipement_model.h"
#include "model/loading_instruction/loading_instruction_model.h"
#include "model/task_list/loading_task_record.h"
#include "model/print/print_label_values.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// The inputs of the pallet-tag print preview for one loading instruction and
// one inbound equipment or storage row: copies, starting pallet number, the
// first car and, for a tag of two cars, the second, the choice between the
// standard tag and the customisable label, and the checks the print buttons
// run. Defaults come from the shared selection of LoadingInstructionController;
// the second-car candidates are InboundTransloadController's. Writes nothing
// to the server.
class PrintPreviewForm : public QObject, public PalletCars
{
    Q_OBJECT
public:
    // What the loading-instruction screen hands over.
    struct Source
    {
        LoadingTaskRecord task;
        QString lotNumber;
        QString sourceKind; // "inbound" or "storage"
        bool isIntoStorage = false;
        QString storageNumber;
    };

    explicit PrintPreviewForm(Source source, QObject *parent = nullptr);

    const Source &source() const { return m_source; }
    bool isInbound() const;

    // Reads the defaults from the selection and starts the candidate load
    // (not waited for).
    void loadData();

    // Whether the selected loading instruction asks for the customisable label.
    bool customLabelAvailable() const;

    // --- The inputs (setters redraw through changed()) ---
    QString copies{QStringLiteral("1")};
    QString startingPalletNumber{QStringLiteral("1")};
    bool startingNumberValid = true;
    // The cars are the PalletCars fields (carNumber, batchNumber, bagsNumber
    // and the second car's).
    QString inboundEquipmentId2;
    int numberOfCars = 1;
    bool useIncompletePallet = false;
    bool customLabelChosen = false;
    QString expectedBags;
    std::optional<CustomizableLabel> customizableLabel;
    QString commodity, grade, amount;

    void setCopies(const QString &text);
    void setStartingPalletNumber(const QString &text);
    void setBagsNumber(const QString &text);
    void setBagsNumber2(const QString &text);
    void setCustomLabelChosen(bool on);
    void setTwoCars(bool on);
    // Clears the second car and reloads the candidates of the new kind.
    void setUseIncompletePallet(bool on);

    // The second-car choices: one per distinct equipment number, in list order.
    std::vector<AllInboundDatum> candidates() const;
    // Picks the candidate with this equipment number; an empty or unknown
    // number changes nothing.
    void chooseCandidate(const QString &equipmentNumber);

    // "Print Custom Label" or "Print Inbound Tag".
    QString title() const;
    // The row's customer ("N/A" when missing) and commodity type.
    QString customer() const;
    QString commodityType() const;
    // Whether "Generate & Print" and "A4" can be pressed: every field that
    // is printed holds what the scanner will read back, and the tag as a
    // whole would scan (copies alone for the custom label).
    bool buttonsEnabled() const;
    // The message that stops a print, or empty when it may go on.
    QString printCheck() const;

    // The messages under the fields, empty while a field is fine. Copies,
    // Starting Pallet Number and the bag counts are read as the scanner
    // reads a tag's counts: whole numbers of at most nine digits.
    QString copiesError() const;
    QString startingNumberError() const;
    QString bagsNumberError() const;
    QString bagsNumber2Error() const;
    // Why the standard tag as filled in would not scan (an id or a text
    // from the server the scanner refuses, bag counts that add up past
    // nine digits); empty when it would, and while a field shows its own
    // message or the print check will speak first.
    QString tagProblem() const;
    // Whether the preview may show what the inputs hold; otherwise it says
    // why it does not (`previewProblem`).
    bool previewable() const;
    QString previewProblem() const;

    // A count as a tag carries it: a whole number of at most nine digits.
    static std::optional<int> tagCount(const QString &text);

    // What the documents print now.
    PalletTagValues tagValues() const;
    CustomLabelValues labelValues() const;

    // A whole number in `text`, or `fallback`.
    static int wholeOr(const QString &text, int fallback);

Q_SIGNALS:
    // Any input changed: the screen redraws, and the preview follows once the
    // typing settles.
    void changed();

private:
    void clearSecondCar();

    Source m_source;
};

} // namespace yard
