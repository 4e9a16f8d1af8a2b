#pragma once

#include "controller/equipment_check/check_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "equipment_check_support.h"
#include "fake_backend.h"
#include "model/scan_in_out/pallet_tag_payload.h"
#include "task_runner.h"
#include "view/scan_in_out/scan_in_out.h"
#include "widgets/scan_in_out/hidden_input_widget.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

// What the Scan In/Out tests share: the tags they scan and where they look.
namespace yard::test::scan {

// A pallet tag of one railcar, `bags` bags from `car`.
inline QString tag(const QString &pallet, const QString &car = QStringLiteral("CAR1"),
                   const QString &bags = QStringLiteral("40"))
{
    return QStringLiteral("%1,%2,%3,LOT1,%2,,,,to1,li1,pi1,b1,BK100,c1,eq1,,false").arg(pallet, bags, car);
}

// The pallet numbers of the scanned list, in its order.
inline QStringList pallets()
{
    QStringList out;
    for (const ScanData &d : ScanInOutController::to().scannedItems.value())
        out << d.palletNumber;
    return out;
}

// The widget named `name` of `screen` that is on it now (a rebuilt part
// hides its old widgets before they are deleted).
inline QWidget *shown(QWidget *screen, const QString &name)
{
    for (QWidget *w : screen->findChildren<QWidget *>(name))
        if (w->isVisibleTo(screen))
            return w;
    return nullptr;
}

// The tags as the scanner hands them to the screen.
inline void addTags(const QStringList &tags)
{
    for (const QString &t : tags)
        ScanInOutController::to().handleScannedData(*ScanData::readScanned(t).data);
}

// Keys as the scanner types them: each to whatever has the focus then
// (`window` when nothing has).
inline void typeIntoFocus(QWidget &window, const QString &text)
{
    for (QChar c : text) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, c.toLatin1());
    }
}

// The screen in `window`, shown and active, with the scanner focused; null
// when it never got there.
inline ScanInOut *activeScreen(QWidget &window)
{
    auto *screen = new ScanInOut(&window);
    screen->resize(1200, 800);
    window.resize(1200, 800);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        return nullptr;
    screen->show();
    if (!QTest::qWaitFor([screen] { return screen->hiddenInput()->hasFocus(); }, 10000))
        return nullptr;
    return screen;
}

// Whether every request sent to `backend` has been answered (waits for it).
inline bool allAnswered(FakeBackend &backend)
{
    return QTest::qWaitFor([&backend] { return backend.pendingCount() == 0; }, 10000);
}

// A shift of one crew member (Dana Reyes), read, and no bookings or
// outbound containers for whatever asks.
inline void oneCrewMemberAndEmptyLists(FakeBackend &backend)
{
    backend.on("POST", QStringLiteral("/TimeSheet/GetCurrentCrewList"),
               crewReply({crewMember(41, QStringLiteral("u-41"), QStringLiteral("Dana Reyes"), QString())}));
    runTask(InspectionController::to().getCrews());
    QCOMPARE(InspectionController::to().crewList.value().size(), 1);
    const QByteArray empty = R"({"success":true,"totalCount":0,"data":[]})";
    backend.on("*", QStringLiteral("/TransloadOrder/GetAllTransloadBooking"), CannedReply::json(200, empty));
    backend.on("*", QStringLiteral("/TransloadOrder/GetAllOutboundEquipmentTablet"), CannedReply::json(200, empty));
}

} // namespace yard::test::scan
