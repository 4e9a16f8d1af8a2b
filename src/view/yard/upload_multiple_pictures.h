#pragma once

#include "widgets/yard/yard_upload_progress_dialog.h"

#include <QList>
#include <QPointer>
#include <QPropertyNotifier>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

class QVBoxLayout;

namespace yard {

class AnimatedButton;
class PictureTypeCard;
class Snackbar;
class YardPictureUpload;

// "Inbound Pictures" / "Outbound Pictures": the typed pictures of one yard
// unit taken at once. The crew who took them, one card per picture type of
// the unit's direction with its slots, and "Save All Pictures (N)", which
// uploads every filled slot behind a progress dialog. The slots stay after
// any upload; the back arrow discards them.
class UploadMultiplePictures : public QWidget
{
    Q_OBJECT
public:
    UploadMultiplePictures(bool isInbound, QString equipmentId, QString equipmentNumber, QWidget *parent = nullptr);
    // A progress dialog still open goes with the screen.
    ~UploadMultiplePictures() override;

    YardPictureUpload &work() const { return *m_work; }
    QList<PictureTypeCard *> typeCards() const { return m_cards; }
    AnimatedButton *saveButton() const { return m_save; }
    QWidget *crewCard() const { return m_crew; }
    YardUploadProgressDialog *progressDialog() const { return m_progress; }

private:
    void rebuildCrew();
    void updateSave();
    QCoro::Task<bool> save();
    void closeProgress();

    YardPictureUpload *m_work = nullptr;
    QWidget *m_crew = nullptr;
    QWidget *m_crewChips = nullptr;
    QList<PictureTypeCard *> m_cards;
    QVBoxLayout *m_footer = nullptr;
    AnimatedButton *m_save = nullptr;
    QString m_saveLabel;
    QPointer<YardUploadProgressDialog> m_progress;
    // The last snackbar shown while this screen uploaded.
    QPointer<Snackbar> m_snackbar;
    std::vector<QPropertyNotifier> m_watches;
};

// Pushes the upload screen of one yard unit onto the shell's stack; the
// picture types are the inbound ones when `isInbound`, else the outbound.
void openUploadMultiplePictures(bool isInbound, QString equipmentId, QString equipmentNumber);

} // namespace yard
