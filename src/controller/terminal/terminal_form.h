#pragma once

#include "controller/save_state.h"
#include "controller/terminal/terminal_rules.h"
#include "controller/text_controller.h"
#include "model/terminal/company_entry.h"
#include "model/terminal/container_details_data.h"
#include "model/terminal/moving_reference.h"
#include "utils/json.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QProperty>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace yard {

// One container row of the gate form: its eight fields, and the identity a
// container look-up is tagged with, so that an answer reaches only the row
// and number it was asked for.
class ContainerRow : public QObject
{
    Q_OBJECT
public:
    explicit ContainerRow(quint64 key, QObject *parent = nullptr);

    const quint64 key;
    TextController containerNumber;
    TextController shippingLine;
    TextController containerStatus{QStringLiteral("EMPTY")};
    TextController referenceNumber;
    TextController containerSize;
    TextController maxWeight;
    TextController tareWeight;
    TextController sealNumber;

    // Whether the fields hold what a look-up of the current number filled.
    bool prefilled = false;
    // "To Location" as it stood before that look-up pointed it at the
    // container's terminal, and the terminal it wrote; none when it wrote
    // nothing there.
    std::optional<std::pair<QString, QString>> prefilledToLocation;
    // Counts the look-ups of this row; only the newest may fill it.
    quint64 lookups = 0;
};

// The gate form of the Terminal Operations screen: the fields, the rows with
// their per-row values, the rules that tie them together (own yard, chips,
// release references, container look-up, rows, driver search), the checks
// before a submission, the bodies it sends and the clearing after it. The
// screen makes one and shows it; a new showing starts a new form.
//
// Single mode works on the first chassis row and the first container row
// only: the others stay, hidden and unchanged, for the multiple mode.
class TerminalForm : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxRows = 3;
    // The longest number of a truck, chassis, container or trailer, or of a
    // licence plate or reference, the gate takes.
    static constexpr int kIdentifierMaxLength = terminal_rules::kIdentifierMaxLength;

    explicit TerminalForm(QObject *parent = nullptr);
    ~TerminalForm() override;

    // The look-ups of the screen's start, without waiting: the five lists,
    // the references emptied, the own yard.
    void start();

    // --- Mode and choices --------------------------------------------------
    QProperty<bool> isMultipleEquipment{false};
    SaveState isSubmitting;
    const QStringList movementTypes{QStringLiteral("INGATE"), QStringLiteral("OUTGATE")};
    const QStringList serviceTypes{QStringLiteral("TRUCK"), QStringLiteral("CONTAINER"), QStringLiteral("CHASSIS"),
                                   QStringLiteral("TRAILER")};
    const QStringList equipmentStatuses{QStringLiteral("EMPTY"), QStringLiteral("LOADED")};
    QProperty<QString> selectedMovementType{QStringLiteral("INGATE")};
    QProperty<QString> selectedServiceType{QStringLiteral("TRUCK")};
    AllCompany selectedTruckingCompany;

    // --- Single fields -----------------------------------------------------
    // The six driver fields show the found driver; nothing else writes them.
    TextController firstNameController;
    TextController lastNameController;
    TextController driverLicenseController;
    TextController portPassController;
    TextController phoneNumberController;
    TextController driverCompanyController;
    TextController truckNumberController;
    TextController truckingCompanyController;
    TextController truckingTruckNumberController;
    TextController trailerNumberController;
    TextController licensePlateController;
    TextController trailerStatusController{QStringLiteral("EMPTY")};
    TextController trailerReferenceController;
    TextController customerController;
    TextController trailerSealController;
    TextController fromLocationController;
    TextController toLocationController;

    // --- Rows ----------------------------------------------------------------
    const std::vector<std::unique_ptr<TextController>> &chassisRows() const { return m_chassis; }
    const std::vector<std::unique_ptr<ContainerRow>> &containerRows() const { return m_rows; }
    ContainerRow *containerRow(int row) const;

    // Per-row values of the container rows, keyed by the row number.
    QMap<int, QString> containerStatuses;
    QMap<int, QString> equipmentIds;
    QMap<int, MovingRefDatum> selectedReferences;
    QMap<int, QString> referenceSizeLocks;
    QMap<int, QString> referenceLocationLocks;

    // --- Rules ---------------------------------------------------------------
    // The own yard: "To Location" for INGATE, "From Location" for OUTGATE.
    void setInOutLocation(const QString &movementType);
    void selectMovementType(const QString &movementType);
    void selectServiceType(const QString &serviceType);
    // A tap on a mode tab; the selected tab does nothing; nothing is cleared.
    void setMultipleEquipment(bool multiple);

    void chooseShippingLine(int row, const ShippingLine &line);
    void clearShippingLine(int row);
    void chooseContainerStatus(int row, const QString &status);
    void chooseReference(int row, const MovingRefDatum &reference);
    void clearReferenceSelection(int row);
    void clearReferencePrefill(int row);
    void clearAllReferenceSelections();
    void applyReferencePrefill(int row, const MovingRefDatum &reference);
    std::optional<QString> releaseTerminalName(const std::optional<QString> &releaseTerminal) const;
    QString matchContainerSize(const QString &size) const;
    void syncReferenceLocation();
    // Whether a release of a row the mode works on holds "From Location" (in
    // single mode the first row only: a hidden row's release holds nothing).
    bool isReferenceLocationLocked() const { return !activeLocationLocks().isEmpty(); }
    // The rows of `referenceLocationLocks` the mode works on, lowest first.
    QList<int> activeLocationLocks() const;
    void chooseTruckingCompany(const AllCompany &company);
    void clearTruckingCompany();

    // Each answers false after a warning when the row cannot be added or
    // removed.
    bool addContainerControllers();
    void removeContainerControllers(int row);
    bool addChassisRow();
    void removeChassisRow(int row);

    // The lookup tile of a row: the text as typed, or the warning "Please
    // enter container number first!" when it is empty.
    void lookUpContainer(int row);
    // Starts the container look-up for the row and number, tagged with both.
    void prefillContainerData(const QString &containerNumber, int row);
    // Applies a look-up's answer to the row it was asked for, if that row
    // still holds that number and no newer look-up of it started.
    void applyContainerDetails(quint64 rowKey, quint64 lookup, const QString &containerNumber,
                               const ContainerDetailsData &details);
    // Whether the row still exists, holds that number and started no newer
    // look-up since.
    bool isCurrentLookup(quint64 rowKey, quint64 lookup, const QString &containerNumber) const;

    // A change of the driver search text, or the search button.
    void searchDriver(const QString &text);

    // --- Submission ----------------------------------------------------------
    // What the form holds, as its rules read it: the fields the mode and
    // service show or keep, the driver found, the current yard and now.
    terminal_rules::GateEntry entry() const;
    // The first check that fails shows its message and answers false.
    bool validateForm();
    // What is wrong with the first typed number the move would send (too
    // long, or holding a control character), naming its field; empty when
    // nothing is.
    QString identifierFault() const;
    boost::json::object buildFormData() const;
    boost::json::object buildSingleEquipmentData() const;
    boost::json::object buildMultipleEquipmentData() const;
    QString releaseTypeFor(int row) const;
    boost::json::object truckingData() const;
    // The body's date: UTC, "yyyy-MM-ddTHH:mm:ss.zzzZ".
    static QString formatBodyDate(const QDateTime &at);
    // Checks, submits and tells the outcome; answers whether the server took
    // the move. Never fails.
    QCoro::Task<bool> submitTerminalData();
    // After a success: multiple mode empties the whole form (rows kept);
    // single mode empties what it sent.
    void clearForm();
    // Empties what a submission in that mode and service type sent.
    void clearSent(bool multiple, const QString &service);

Q_SIGNALS:
    // Something the screen shows changed beyond the text of a field: rows,
    // per-row values, locks, choices.
    void changed();
    // The container rows or chassis rows were added or removed.
    void rowsChanged();

private:
    void appendContainerRow();
    void onContainerNumberEdited(ContainerRow *row, const QString &text);
    // Takes back the "To Location" the row's look-up wrote, if it still holds
    // it.
    void forgetPrefilledLocation(ContainerRow &row);
    int rowIndexOf(quint64 key) const;
    void clearRowFields(ContainerRow &row);
    void clearTrucking();
    void clearDriver();
    void clearTrailer();
    void resetLocations();


    std::vector<std::unique_ptr<TextController>> m_chassis;
    std::vector<std::unique_ptr<ContainerRow>> m_rows;
    quint64 m_nextRowKey = 1;
    quint64 m_driverSearches = 0;
};

} // namespace yard
