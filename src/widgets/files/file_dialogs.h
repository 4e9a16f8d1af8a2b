#pragma once

#include <QStandardPaths>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace yard {

// The folder a file dialog opens in: the user's `preferred` folder (their
// pictures, their documents) when it exists, else their documents, else
// their home folder; never the application's own folder.
QString startFolder(QStandardPaths::StandardLocation preferred);

// The save dialog (`objectName` for tests), opened in the user's documents
// folder with `fileName` filled in; the chosen path, or none when cancelled.
// It does not block: the caller awaits it.
QCoro::Task<std::optional<QString>> askSavePath(QWidget *parent, QString title, QString fileName, QString filter,
                                                QString objectName);

// Writes `bytes` to `path` in one piece and tells the operator in a snackbar
// where the file went, or in an error popup why it could not be written.
bool saveAndTell(const QString &path, const QByteArray &bytes);

// The snackbar that names a saved file.
void tellSaved(const QString &path);

} // namespace yard
