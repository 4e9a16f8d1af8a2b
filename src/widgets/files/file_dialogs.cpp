/*
 * Finds a folder to start in, asks for a save path without blocking, and writes bytes to a path
 * with a message for success or failure; askSavePath itself writes nothing, so its caller passes
 * the path on.
 */
#include "widgets/files/file_dialogs.h"

#include "widgets/overlays/popups.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QSaveFile>

#include <qcoro/qcorosignal.h>

namespace yard {

QString startFolder(QStandardPaths::StandardLocation preferred)
{
    for (const auto location : {preferred, QStandardPaths::DocumentsLocation}) {
        const QString folder = QStandardPaths::writableLocation(location);
        if (!folder.isEmpty() && QDir(folder).exists())
            return folder;
    }
    return QDir::homePath();
}

QCoro::Task<std::optional<QString>> askSavePath(QWidget *parent, QString title, QString fileName, QString filter,
                                                QString objectName)
{
    QPointer<QFileDialog> dialog = new QFileDialog(parent, title);
    dialog->setObjectName(objectName);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(filter);
    dialog->setDirectory(startFolder(QStandardPaths::DocumentsLocation));
    dialog->selectFile(fileName);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QDialog::finished);
    // The dialog can be deleted along with its parent during the wait, so the pointer is checked
    // before it is used again.
    if (!dialog)
        co_return std::nullopt;
    // Deletion waits for the event loop, so selectedFiles can still be read below.
    dialog->deleteLater();
    if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        co_return std::nullopt;
    co_return dialog->selectedFiles().constFirst();
}

void tellSaved(const QString &path)
{
    showSuccessSnackbar(QStringLiteral("Saved to %1").arg(QDir::toNativeSeparators(path)));
}

bool saveAndTell(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failure in one
    // of these steps leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        showErrorSnackBar(QStringLiteral("Could not save %1: %2").arg(QDir::toNativeSeparators(path), file.errorString()));
        return false;
    }
    tellSaved(path);
    return true;
}

} // namespace yard
