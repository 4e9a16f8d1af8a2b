#pragma once

#include "controller/paged_list.h"
#include "controller/registry.h"
#include "controller/save_state.h"
#include "model/street_turn/street_turn_request.h"
#include "net/service_call.h"
#include "services/street_turn/street_turn_service.h"

#include <QDateTime>
#include <QPointer>
#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {


// The street-turn requests not yet confirmed, filtered by EQ #, Shipping
// Line and Size, and their confirmation. It lives for the run: the filters,
// rows and count outlive the screen, which reloads page 1 with the filters
// as they stand each time it opens; they end at sign-out.
//
// The list is a PagedList of 21 rows whose loads never fail to the caller:
// a failed page 1 is told (one popup) and logged, and keeps the count shown
// before; a failed next page is logged and asked for again next time. A
// page-1 load supersedes every load of the list still running.
class StreetTurnController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(StreetTurnController)

    static constexpr int kPageSize = StreetTurnService::kPageSize;

    StreetTurnController();

    // The rows, count (model().totalCount), busy flag, page and end.
    PagedList<StreetTurnPage, StreetTurnController> requests;
    // The texts of the "EQ #", "Shipping Line" and "Size" filter fields.
    QProperty<QString> &equipmentNumberController = requests.search;
    QProperty<QString> shippingLineController;
    QProperty<QString> sizeController;
    // A confirmation is being sent: the confirm dialog's buttons wait.
    SaveState isSubmitting;

    // Page 1 with the filters as they stand, replacing the rows.
    QCoro::Task<void> getStreetTurnRequests();
    // Page 1 at once, as the "Size" search button asks: the reload still
    // waiting for the last filter edit is cancelled.
    QCoro::Task<void> searchStreetTurnRequests();
    // The page after the last one read, appended, with the count it brings;
    // nothing while a load runs or at the end.
    QCoro::Task<void> getMoreStreetTurnRequests();
    // An edit of any of the three filters (the field's property holds the
    // new text already): page 1 reloads once, 400 ms after the last edit,
    // whatever the texts are (emptied ones too).
    void onFilterChanged(QString text);
    // The filters as sent: the texts trimmed, the size as a list of one.
    StreetTurnFilter _filterArgs() const;

    // Why "Confirm Street Turn" may not open the dialog for `request`, in
    // the order checked: a passed deadline, then a container that is not
    // empty; none when it may.
    static std::optional<QString> refusalOf(const StreetTurnRequest &request);
    // The confirm button: tells the refusal in the error popup and answers
    // false, or answers true (the dialog may open).
    bool onConfirmPressed(const StreetTurnRequest &request);

    // A weight as typed: digits with at most one point, read as a number
    // (after trimming); none for an empty field, a lone point or any other
    // text.
    static std::optional<double> readWeight(const QString &text);
    // Why the weights may not be sent, or none: the gross weight must read
    // and be above 0, the tare weight too, and the tare below the gross.
    static std::optional<QString> weightRefusal(const QString &maxGrossWeight, const QString &tareWeight);

    // The confirm dialog's Submit: checks the equipment id and the weights
    // (a popup, nothing sent), sends the approval, and on success tells the
    // server's messages (or "Street turn confirmed") and reloads page 1 (not
    // waited for). A refusal or failure is
    // told once and keeps the dialog. Answers whether the request was
    // confirmed. One confirmation at a time: a Submit while one is sent
    // answers false and sends nothing.
    QCoro::Task<bool> submitConfirm(StreetTurnRequest request, QDateTime streetTurnDate, QString maxGrossWeight,
                                    QString tareWeight);
    // The approval as sent.
    QCoro::Task<SaveAnswer> confirmStreetTurn(QString equipmentId, QString line, QDateTime streetTurnDate,
                                              double maxGrossWeight, double tareWeight);
    // The messages of an approval joined with ", "; none when it names none.
    static std::optional<QString> messagesOf(const SaveAnswer &answer);

    void onClose() override;
    void resetForSignOut() override;
};

} // namespace yard
