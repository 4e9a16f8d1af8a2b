#pragma once

#include "controller/print/bulkhead_order_card.h"
#include "controller/print/bulkhead_print.h"
#include "controller/print/tag_picture_print.h"
#include "model/loading_instruction/loading_instruction_model.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/overlays/overlay_manager.h"

#include <QImage>
#include <QPointer>
#include <QPropertyNotifier>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;

namespace yard {

class OverlayDialog;

// One picture of the preview: its title over the picture fetched from its
// address (without the bearer token), fitted on a light grey ground; a ring
// with the fraction loaded while it loads, and "Failed to load image" when
// the address is refused, the transfer fails or the bytes are no picture.
// The round print button in its corner prints this picture alone.
class BulkheadPicturePanel : public QWidget
{
    Q_OBJECT
public:
    enum class State { Loading, Loaded, Failed };

    BulkheadPicturePanel(const QString &title, const QColor &color, QString address,
                         std::function<void(QString)> onPrint, QWidget *parent = nullptr);

    State state() const { return m_state; }
    QString address() const { return m_address; }
    QWidget *printButton() const { return m_print; }
    // How much of the picture has arrived (0..1), or none while unknown.
    std::optional<qreal> fraction() const { return m_fraction; }

Q_SIGNALS:
    void stateChanged(yard::BulkheadPicturePanel::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> load();
    void setState(State state);

    QString m_address;
    State m_state = State::Loading;
    std::optional<qreal> m_fraction;
    QImage m_image; // already shrunk for the screen
    QWidget *m_body = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_hint = nullptr;
    TappableBox *m_print = nullptr;
};

// The print options: the format (bag, bulkhead, full page), the copies, and
// the print button, enabled only while the copies are a positive number.
class BulkheadPrintOptions : public OverlayCard
{
    Q_OBJECT
public:
    using Chosen = std::function<void(PrintType type, int copies)>;

    BulkheadPrintOptions(const QString &title, Chosen onPrint, QWidget *parent = nullptr);

    QPointer<OverlayDialog> open();
    PrintType printType() const { return m_type; }
    int copies() const { return m_copies; }
    bool copiesValid() const { return m_valid; }
    QLineEdit *copiesField() const { return m_field; }
    QPushButton *printButton() const { return m_printButton; }
    void choose(PrintType type);
    void accept();
    void cancel();

private:
    void copiesChanged(const QString &text);
    void redraw();

    Chosen m_onPrint;
    PrintType m_type = PrintType::fullPage;
    int m_copies = 1;
    bool m_valid = true;
    QList<TappableBox *> m_options;
    QLineEdit *m_field = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_printButton = nullptr;
    QPointer<OverlayDialog> m_handle;
};

// Prints the tagging pictures of one transload order: the operator picks
// one of the order's loading instructions, sees its front and back pictures
// and prints them as bag tags, a bulkhead label or a full page, all at once
// or one by one. Pictures are fetched again for each print and prepared on
// a worker (TagPicturePrint, the screen's own).
class PrintBulkhead : public QWidget
{
    Q_OBJECT
public:
    explicit PrintBulkhead(TransloadOrderCard order, QWidget *parent = nullptr);

    const LoadingInstructionDatum &selectedInstruction() const { return m_selected; }
    void selectInstruction(const LoadingInstructionDatum &instruction);
    QList<BulkheadPicturePanel *> picturePanels() const;
    QPushButton *printAllButton() const { return m_printAll; }
    // The instruction cards shown ("placeholders", "empty" or "cards").
    QString instructionState() const { return m_instructionState; }

    // The options dialog for every picture (no address) or one picture.
    QPointer<BulkheadPrintOptions> _showPrintOptionsDialog(std::optional<QString> picturePath = std::nullopt);
    // The prints of the selected instruction's pictures; each answers the
    // job handed to the printer, if any.
    QCoro::Task<std::optional<BulkheadPrintJob>> _generateAndPrintPdf(PrintType printType, int copies);
    QCoro::Task<std::optional<BulkheadPrintJob>> _generateAndPrintSinglePicture(QString picturePath,
                                                                               PrintType printType, int copies);
    QString _getPictureTypeFromPath(const QString &picturePath) const;

    // The front and back addresses of an instruction, when it has them.
    static std::optional<QString> frontPicture(const LoadingInstructionDatum &instruction);
    static std::optional<QString> backPicture(const LoadingInstructionDatum &instruction);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void redrawInstructions();
    void redrawPreview();

    TransloadOrderCard m_order;
    TagPicturePrint *m_tagPrint = nullptr;
    LoadingInstructionDatum m_selected = LoadingInstructionDatum::empty();
    bool m_loadStarted = false;
    QString m_instructionState;
    QWidget *m_instructionBand = nullptr;
    QHBoxLayout *m_instructionRow = nullptr;
    QWidget *m_preview = nullptr;
    QHBoxLayout *m_previewRow = nullptr;
    QPushButton *m_printAll = nullptr;
    QPropertyNotifier m_instructionsBusy;
    QMetaObject::Connection m_instructionsChanged;
};

} // namespace yard
