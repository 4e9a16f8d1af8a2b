// Which actions the yard details offer for a unit, from its assignment,
// status and cargo (controller/yard/yard_actions.h).

#include "controller/yard/yard_actions.h"
#include "utils/json.h"

#include <QTest>

using namespace yard;

namespace {

// Makes the record by parsing JSON, so the rules see values as fromJson reads them. The arguments
// go in unescaped and must not contain quotes or backslashes.
YardEqDatum ruleRecord(const QString &assignment, const QString &status, const QString &cargoType)
{
    // No cargo type means an empty cargo list, not an entry whose type is empty.
    QString cargo = cargoType.isEmpty() ? QStringLiteral("[]")
                                        : QStringLiteral(R"([{"cargoType":"%1"}])").arg(cargoType);
    // The arg call with three strings fills all places in one pass. The third has no quotes around
    // it because it is already a JSON array.
    return YardEqDatum::fromJson(json::parse(QStringLiteral(R"({"id":"eq-1","currentAssignmentType":"%1",)"
                                                            R"("equipmentStatus":"%2","cargo":%3})")
                                                 .arg(assignment, status, cargo)
                                                 .toUtf8()));
}

} // namespace

using Actions = QList<YardAction>;

class TestYardActionRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void actionsFollowTheUnit_data()
    {
        QTest::addColumn<QString>("assignment");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("cargo");
        QTest::addColumn<Actions>("actions");
        using A = YardAction;
        // What all inbound rows share, up to the point where Outgate may come in. The remaining
        // two are added per row because the order counts: Outgate stands before
        // UploadInboundPhotos.
        const Actions inbound{A::LoadedInspection, A::EmptyPicture, A::Samples, A::Hold, A::Release};
        QTest::addRow("inbound, loaded") << "INBOUND" << "LOADED" << "BAG"
                                         << (inbound + Actions{A::UploadInboundPhotos, A::Scale});
        QTest::addRow("inbound, empty: outgate offered")
            << "INBOUND" << "Empty" << "" << (inbound + Actions{A::Outgate, A::UploadInboundPhotos, A::Scale});
        QTest::addRow("available and LOADED counts as inbound")
            << "AVAILABLE" << "LOADED" << "" << (inbound + Actions{A::UploadInboundPhotos, A::Scale});
        // The inbound test reads the status exactly, the outbound ones in any case.
        QTest::addRow("available and loaded in lower case is outbound")
            << "AVAILABLE" << "loaded" << ""
            << Actions{A::ModifyUnit, A::SealedDoor, A::SealNumber, A::ScaleTicket, A::UploadOutboundPhotos, A::Scale};
        // The longest list, and a base for the rows below. PARTIAL loses only EmptyInspection;
        // LOADED also loses Partial and the tag and packaging pictures, and gains SealedDoor and
        // SealNumber.
        QTest::addRow("outbound, empty bags")
            << "OUTBOUND" << "EMPTY" << "BAG"
            << Actions{A::ModifyUnit, A::EmptyInspection, A::ScaleTicket, A::Partial, A::TagBefore, A::TagAfter,
                       A::PackagingBefore, A::PackagingAfter, A::UploadOutboundPhotos, A::Scale};
        QTest::addRow("outbound, partial bags")
            << "OUTBOUND" << "PARTIAL" << "BAG"
            << Actions{A::ModifyUnit, A::ScaleTicket, A::Partial, A::TagBefore, A::TagAfter, A::PackagingBefore,
                       A::PackagingAfter, A::UploadOutboundPhotos, A::Scale};
        QTest::addRow("outbound, loaded bags: no bag pictures")
            << "OUTBOUND" << "LOADED" << "BAG"
            << Actions{A::ModifyUnit, A::SealedDoor, A::SealNumber, A::ScaleTicket, A::UploadOutboundPhotos, A::Scale};
        // The same as loaded bags, with the two bulkhead actions put in between ScaleTicket and
        // UploadOutboundPhotos.
        QTest::addRow("outbound, bulk")
            << "OUTBOUND" << "LOADED" << "BLK"
            << Actions{A::ModifyUnit, A::SealedDoor, A::SealNumber, A::ScaleTicket, A::BulkHead, A::BulkHeadLabel,
                       A::UploadOutboundPhotos, A::Scale};
        // In lower case the type is not taken for bags, so Partial and the tag and packaging
        // pictures are gone, while EmptyInspection stays because it follows from the status.
        QTest::addRow("cargo type read exactly") << "OUTBOUND" << "EMPTY" << "bag"
                                                 << Actions{A::ModifyUnit, A::EmptyInspection, A::ScaleTicket,
                                                            A::UploadOutboundPhotos, A::Scale};
    }
    void actionsFollowTheUnit()
    {
        QFETCH(QString, assignment);
        QFETCH(QString, status);
        QFETCH(QString, cargo);
        QFETCH(Actions, actions);
        // Comparing the lists checks the order as well as the members, so moving an action within
        // the rules fails here too.
        QCOMPARE(yardActionsFor(ruleRecord(assignment, status, cargo)), actions);
    }
};

QTEST_MAIN(TestYardActionRules)
#include "tst_yard_action_rules.moc"
