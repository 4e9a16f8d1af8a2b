/*
 * Lets the user pick one existing file without blocking the event loop. pickFile() opens a dialog
 * and suspends until the Waiter signals, which happens when the dialog finishes or is destroyed;
 * it then returns the path or nothing.
 */
#include "widgets/camera/system_picture_picker.h"

#include <QApplication>
#include "widgets/files/file_dialogs.h"

#include <QFileDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace yard {

namespace {

// Ends the wait for the dialog.
class Waiter : public QObject
{
    Q_OBJECT
public:
    bool failed = false;
    QString fileName;

    // The name is stored before the signal, because the waiting coroutine reads it once resumed.
    void succeed(const QString &file)
    {
        fileName = file;
        Q_EMIT done();
    }
    void fail()
    {
        failed = true;
        Q_EMIT done();
    }

Q_SIGNALS:
    void done();
};

} // namespace

QCoro::Task<std::optional<QString>> SystemPicturePicker::pickFile(FileTypeGroup group)
{
    // The active window owns the dialog and may delete it during the wait, so it is held by a
    // guarded pointer.
    QPointer<QFileDialog> dialog = new QFileDialog(QApplication::activeWindow());
    dialog->setObjectName(QStringLiteral("picturePickerDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(group.nameFilter());
    dialog->setDirectory(startFolder(QStandardPaths::PicturesLocation));

    auto waiter = std::make_unique<Waiter>();
    // With the waiter as context object, both connections end when the coroutine releases it, so
    // the raw pointer in the handlers is not used afterwards.
    QObject::connect(dialog, &QFileDialog::finished, waiter.get(), [w = waiter.get(), dialog](int result) {
        if (result == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty())
            w->succeed(dialog->selectedFiles().constFirst());
        else
            w->fail();
    });
    // Gone with its window before it closed: nothing was chosen.
    QObject::connect(dialog, &QObject::destroyed, waiter.get(), [w = waiter.get()] { w->fail(); });
    dialog->open();
    auto done = qCoro(waiter.get(), &Waiter::done);
    co_await done;
    // Null when the dialog was destroyed during the wait; otherwise deletion is deferred, as its
    // finished signal may still be running.
    if (dialog)
        dialog->deleteLater();
    if (waiter->failed || waiter->fileName.isEmpty())
        co_return std::nullopt;
    co_return waiter->fileName;
}

} // namespace yard

#include "system_picture_picker.moc"
