/*
 * Builds the dialog that records when a unit arrived, left or was released, and the function that
 * opens it. updateDates hooks the release confirmation to the controller, starts the track load
 * and fills the form before it constructs the dialog. The dialog leaves that form unchanged in
 * m_unit and holds the operator's choices beside it; form() joins the two when Save is tapped. For
 * a railcar arrival the track chips are drawn from the controller's shared yardTrackList, whose
 * signals redraw them, so the load may end before or after the dialog is built.
 */
#include "widgets/yard/update_dates_dialog.h"

#include "controller/current_yard.h"
#include "controller/yard/yard_controller.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "utils/timings.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/closing_save.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/theme.h"
#include "widgets/yard/release_empty_confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yard {

// The date starts at the present time, so Save works without a visit to the picker. railcarArrival
// is read once here: without it m_tracks and m_sequence stay null, and the other methods test for
// that.
UpdateDatesDialog::UpdateDatesDialog(EquipmentDatesForm unit, QWidget *parent)
    : CheckDialogCard("updateDatesDialog", 0.5, parent)
    , m_unit(std::move(unit))
    , m_chosen(Clock::now())
{
    QWidget *body = content();
    QVBoxLayout *column = checkContentColumn(body);
    QWidget *title = checkTitleRow(QStringLiteral("Update Dates - ") + m_unit.action, [this] { close(); }, body);
    if (auto *label = title->findChild<QLabel *>(QStringLiteral("checkDialogTitle")))
        label->setObjectName(QStringLiteral("updateDatesTitle"));
    column->addWidget(title);
    column->addWidget(checkDivider(body));

    QHBoxLayout *facts = checkEquipmentFacts(m_unit.equipmentNumber);
    // The change goes with the current yard; a unit recorded at another
    // says so beside it, while the two differ.
    const QString recorded = m_unit.recordedYard.trimmed();
    if (!recorded.isEmpty()) {
        m_recordedYard = theme::textLabel(QStringLiteral("This unit is recorded at ") + recorded,
                                          theme::TextStyle::bodyStrong, theme::orange800,
                                          QStringLiteral("updateDatesRecordedYard"), body);
        m_recordedYard->setWordWrap(true);
        // Level with the yard's chip, the rest of the row its own.
        m_recordedYard->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // The last item in the row is taken as the yard's column, so this lookup has to run before
        // the note is added, or it would find the note. When a cast or search finds nothing the
        // note keeps its natural height.
        if (QLayoutItem *yardColumn = facts->itemAt(facts->count() - 1); yardColumn && yardColumn->widget())
            if (auto *chip = yardColumn->widget()->findChild<QLabel *>(QStringLiteral("infoCardValue")))
                m_recordedYard->setMinimumHeight(chip->sizeHint().height());
        facts->addWidget(m_recordedYard, 1, Qt::AlignBottom);
        QLabel *note = m_recordedYard;
        // Trimmed and without regard to case, so " eastpier " matches EASTPIER and the note stays
        // hidden. The recorded name is captured by value because the check runs again after the
        // constructor has returned.
        const auto differs = [recorded](const QString &current) {
            return current.trimmed().compare(recorded, Qt::CaseInsensitive) != 0;
        };
        note->setVisible(differs(CurrentYard::value()));
        CurrentYard::follow(note, [note, differs](const QString &current) { note->setVisible(differs(current)); });
    } else {
        // Without a note the stretch takes up the spare width, which keeps the facts to the left.
        facts->addStretch(1);
    }
    column->addLayout(facts);

    column->addWidget(checkBoldLabel(QStringLiteral("Date and Time"), "updateDatesDateLabel", body));
    auto *dateBox = new TappableBox(body);
    dateBox->setObjectName(QStringLiteral("updateDatesDateBox"));
    dateBox->setFill(theme::pictureBoxFill);
    dateBox->setRadius(10);
    dateBox->setCursor(Qt::PointingHandCursor);
    dateBox->setMinimumHeight(48);
    auto *dateRow = new QHBoxLayout(dateBox);
    dateRow->setContentsMargins(14, 10, 14, 10);
    dateRow->setSpacing(10);
    dateRow->addWidget(new GlyphLabel(QStringLiteral("calendar_today"), theme::textSecondary, 20, dateBox));
    m_dateText = theme::textLabel(dateFormatAMPM().format(m_chosen), theme::TextStyle::lead, theme::textNearBlack,
                                  QStringLiteral("updateDatesDate"), dateBox);
    dateRow->addWidget(m_dateText, 1);
    // The picker can answer after the dialog has gone; the guarded pointer then reads null and the
    // picked date is dropped.
    QPointer<UpdateDatesDialog> self(this);
    dateBox->setOnTap([self] {
        pickInspectionDateTime([self](const QDateTime &picked) {
            if (self)
                self->setChosenDate(picked);
        });
    });
    column->addWidget(dateBox);

    if (m_unit.railcarArrival) {
        column->addWidget(checkBoldLabel(QStringLiteral("Select Yard Track"), "updateDatesTrackLabel", body));
        m_tracks = new QWidget(body);
        m_tracks->setObjectName(QStringLiteral("updateDatesTracks"));
        // The layout installs itself on m_tracks, where rebuildTracks finds it again through
        // layout(), so it must exist before the first rebuild.
        new ChipFlowLayout(m_tracks, 8);
        column->addWidget(m_tracks);
        LoadState &tracks = YardController::to().yardTrackList;
        connect(&tracks, &LoadState::changed, this, [this] { rebuildTracks(); });
        connect(&tracks, &LoadState::busyChanged, this, [this] { rebuildTracks(); });
        connect(&tracks, &LoadState::failed, this, [this] { rebuildTracks(); });
        // The signals tell only of later changes. This call draws the state the list is already
        // in, such as a load still running or tracks from an earlier opening.
        rebuildTracks();

        column->addWidget(checkBoldLabel(QStringLiteral("Sequence"), "updateDatesSequenceLabel", body));
        m_sequence = new QLineEdit(body);
        m_sequence->setObjectName(QStringLiteral("updateDatesSequence"));
        m_sequence->setPlaceholderText(QStringLiteral("Enter Sequence"));
        m_sequence->setFont(theme::font(theme::TextStyle::lead));
        m_sequence->setMinimumHeight(44);
        column->addWidget(m_sequence);
    }

    m_save = checkActionButton(QStringLiteral("Save"), theme::accentRed, theme::actionRedDark, "updateDatesSave", body);
    m_save->setAction([this] {
        // A date change shows its acceptance for a moment before the dialog
        // goes; a release's dialog goes at once (or gives way to the
        // confirmation).
        const bool release = m_unit.action.toUpper() == QLatin1String("RELEASE");
        // form() is read at the tap, not when the action is set, so the latest date, track and
        // sequence are sent.
        return closeWhenDone(handle(), YardController::to().saveEquipmentDates(form()),
                             release ? 0 : Timings::current().datesDialogCloseMs);
    });
    column->addWidget(m_save);
}

// Starts from a copy of m_unit, so the number, id, type and status pass through untouched. The
// track is empty until a chip is tapped, and the sequence is the raw text, or empty when there is
// no field.
EquipmentDatesForm UpdateDatesDialog::form() const
{
    EquipmentDatesForm out = m_unit;
    out.chosenDate = m_chosen;
    out.track = m_track;
    out.sequence = m_sequence ? m_sequence->text() : QString();
    return out;
}

// Changes the stored date and its label together, so that what is shown is what form() sends. The
// date is not checked against a range.
void UpdateDatesDialog::setChosenDate(const QDateTime &chosen)
{
    m_chosen = chosen;
    m_dateText->setText(dateFormatAMPM().format(m_chosen));
}

void UpdateDatesDialog::chooseTrack(const QString &name)
{
    // The choice can change but not be cleared.
    if (name == m_track)
        return;
    m_track = name;
    rebuildTracks();
}

// Clears the row and draws one state, tested in order: loading, failed, empty, then chips. The
// loading text needs an empty list, so a reload that still holds tracks and has no failure keeps
// its chips up.
void UpdateDatesDialog::rebuildTracks()
{
    if (!m_tracks)
        return;
    QLayout *chips = m_tracks->layout();
    while (QLayoutItem *item = chips->takeAt(0)) {
        // A chip may be the one whose tap runs this: it goes later, unseen.
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        // takeAt hands over the layout item but not its widget, so the two are disposed of
        // separately.
        delete item;
    }
    const Load<QList<ConfigCache>, YardController> &tracks = YardController::to().yardTrackList;
    if (tracks.isBusy() && tracks.value().isEmpty()) {
        chips->addWidget(theme::textLabel(QStringLiteral("Loading yard tracks..."), theme::TextStyle::body,
                                          theme::textSecondary, QStringLiteral("updateDatesTracksLoading"), m_tracks));
        return;
    }
    if (!tracks.failure().isEmpty()) {
        chips->addWidget(theme::textLabel(QStringLiteral("The yard tracks could not be loaded."), theme::TextStyle::body,
                                          theme::red, QStringLiteral("updateDatesTracksFailed"), m_tracks));
        auto *retry = new TappableBox(m_tracks);
        retry->setObjectName(QStringLiteral("updateDatesTracksRetry"));
        retry->setFill(Qt::transparent);
        retry->setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(retry);
        row->setContentsMargins(6, 0, 6, 0);
        row->addWidget(theme::textLabel(QStringLiteral("Retry"), theme::TextStyle::bodyStrong, theme::accentRed, retry));
        // Captures nothing of the dialog. The new load reaches this row through the list's
        // signals, which rebuild it.
        retry->setOnTap([] { launch(YardController::to().getYardTrack(), QStringLiteral("yard tracks again")); });
        chips->addWidget(retry);
        return;
    }
    if (tracks.value().isEmpty()) {
        const QString text = CurrentYard::isReal(CurrentYard::value()) ? QStringLiteral("No yard tracks found")
                                                                       : QString::fromLatin1(CurrentYard::kNoYardText);
        chips->addWidget(theme::textLabel(text, theme::TextStyle::body, theme::textSecondary,
                                          QStringLiteral("updateDatesTracksNone"), m_tracks));
        return;
    }
    for (const ConfigCache &track : tracks.value()) {
        const QString name = track.name.value_or(QString());
        // An unnamed track has the name "", which equals m_track before a choice; the isEmpty test
        // keeps it from showing as chosen.
        auto *chip = new EmployeeChip(name, !name.isEmpty() && name == m_track, m_tracks);
        chip->setObjectName(QStringLiteral("updateDatesTrack"));
        QPointer<UpdateDatesDialog> self(this);
        chip->setOnTap([self, name] {
            if (self)
                self->chooseTrack(name);
        });
        chips->addWidget(chip);
    }
}

QPointer<OverlayDialog> updateDates(QString action, QString equipmentId, QString equipmentNumber,
                                    QString equipmentType, std::optional<QString> equipmentStatus,
                                    std::optional<QString> recordedYard)
{
    YardController &controller = YardController::to();
    // A release the server wants confirmed asks the operator here.
    controller.confirmReleaseEmpty = [](QList<ReleaseConfirmItem> items,
                                        std::function<QCoro::Task<bool>(bool)> send,
                                        std::function<QCoro::Task<void>()> done) {
        showReleaseEmptyConfirmDialog(std::move(items), std::move(send), std::move(done));
    };
    launch(controller.getYardTrack(), QStringLiteral("yard tracks"));
    EquipmentDatesForm unit;
    // Must come before the moves below: it reads action and equipmentType, which are left
    // unspecified once moved from.
    unit.railcarArrival = YardController::isRailcarArrival(action, equipmentType, CurrentYard::value());
    unit.action = std::move(action);
    unit.equipmentId = std::move(equipmentId);
    unit.equipmentNumber = std::move(equipmentNumber);
    unit.equipmentType = std::move(equipmentType);
    unit.equipmentStatus = equipmentStatus.value_or(QString());
    // An absent yard becomes an empty string, for which the dialog makes no note.
    unit.recordedYard = recordedYard.value_or(QString());
    auto *dialog = new UpdateDatesDialog(std::move(unit));
    return dialog->open();
}

} // namespace yard
