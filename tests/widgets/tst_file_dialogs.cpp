// File dialogs open in the user's own folders, never the application's:
// a gallery pick in their pictures, the report's Share in their documents,
// and the saved file is named in a snackbar.
#include "app_fixture.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/registry.h"
#include "services/camera/camera_service.h"
#include "services/dashboard/dashboard_service.h"
#include "utils/launch.h"
#include "widgets/camera/system_picture_picker.h"
#include "widgets/dashboard/report.h"

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace yard;
using namespace yard::test;

// Points the desktop's folder settings at a temporary home once, then gives each test an
// application fixture of its own. The tests find the open dialogs by object name among the
// top-level widgets.
class TestFileDialogs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<AppFixture> m_app;
    SystemPicturePicker m_picker;

    QString folder(const char *name) const { return m_home.filePath(QLatin1String(name)); }

    // Returns null while no visible dialog has the name, so callers can poll it until the dialog
    // opens. A dialog that is hidden but not yet deleted is passed over.
    static QFileDialog *openDialog(const char *name)
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (dialog && dialog->objectName() == QLatin1String(name) && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The user's folders, as the desktop names them.
        QVERIFY(m_home.isValid());
        // The folders must really exist: canonicalPath() gives an empty string for a missing one,
        // and two empty strings would compare equal.
        QVERIFY(QDir().mkpath(folder("config")) && QDir().mkpath(folder("Pictures"))
                && QDir().mkpath(folder("Documents")));
        // On Linux desktops QStandardPaths reads the user's folders from this file under the
        // configuration directory.
        QFile dirs(folder("config/user-dirs.dirs"));
        QVERIFY(dirs.open(QIODevice::WriteOnly));
        dirs.write(QStringLiteral("XDG_PICTURES_DIR=\"%1\"\nXDG_DOCUMENTS_DIR=\"%2\"\n")
                       .arg(folder("Pictures"), folder("Documents"))
                       .toUtf8());
        dirs.close();
        // Set before init() builds the first fixture, so that the application's lookups see these
        // folders.
        qputenv("XDG_CONFIG_HOME", folder("config").toUtf8());
    }
    void init()
    {
        m_app = std::make_unique<AppFixture>();
    }
    // A test that fails midway leaves its dialog open; it is rejected here while the application
    // still exists, and the fixture goes last.
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QFileDialog *>(w))
                dialog->reject();
        }
        AppFixture::closeOverlays();
        m_app.reset();
    }

    void galleryOpensInThePictures()
    {
        // Shared with the coroutine, which may still be running if a failed check leaves this
        // function early; locals held by reference would then dangle.
        auto answer = std::make_shared<std::optional<QString>>();
        auto done = std::make_shared<bool>(false);
        // The lambda captures nothing and takes all it needs as parameters: those are copied into
        // the coroutine's frame, while captures would go with the temporary lambda.
        launch([](SystemPicturePicker *picker, std::shared_ptr<std::optional<QString>> answer,
                  std::shared_ptr<bool> done) -> QCoro::Task<void> {
            auto picking = picker->pickFile(CameraService::imageFileTypes());
            *answer = co_await std::move(picking);
            *done = true;
        }(&m_picker, answer, done), QStringLiteral("gallery pick"));
        QTRY_VERIFY(openDialog("picturePickerDialog"));
        QFileDialog *dialog = openDialog("picturePickerDialog");
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder("Pictures")).canonicalPath());
        dialog->reject();
        // Waited for before looking at the answer, which is empty before the pick ends as well as
        // after a cancelled one.
        QTRY_VERIFY(*done);
        QVERIFY(!*answer);
    }

    void reportShareSavesInTheDocuments()
    {
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        SnackbarLog snackbars;
        // A day without units: the report is its empty page.
        m_app->backend().on("POST", QString::fromLatin1(DashboardService::kSchedulePath),
                            CannedReply::json(200, R"({"success":true,"totalCount":0,"data":[]})"));
        m_app->window().show();
        DashboardReport report(&m_app->window());
        report.resize(900, 600);
        report.show();
        QTRY_VERIFY(!report.bytes().isEmpty());
        auto *share = report.findChild<QPushButton *>(QStringLiteral("reportShare"));
        QVERIFY(share);
        // A click on a disabled button does nothing, so the test waits until the report can be
        // shared.
        QTRY_VERIFY(share->isEnabled());
        share->click();
        QTRY_VERIFY(openDialog("reportShareDialog"));
        QFileDialog *dialog = openDialog("reportShareDialog");
        QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(folder("Documents")).canonicalPath());
        const QString path = QDir(folder("Documents")).filePath(QStringLiteral("day.pdf"));
        dialog->selectFile(path);
        // accept() is protected in QFileDialog, so it is invoked by name, as a slot.
        QMetaObject::invokeMethod(dialog, "accept");
        QTRY_VERIFY(QFile::exists(path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file must hold the very bytes the report shows, not a second rendering.
        QCOMPARE(saved.readAll(), report.bytes());
        QTRY_COMPARE(snackbars.shown, QStringList{QStringLiteral("Success: Saved to %1").arg(QDir::toNativeSeparators(path))});
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
