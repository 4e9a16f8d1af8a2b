#pragma once

#include "net/api_error.h"
#include "widgets/overlays/overlay_manager.h"

#include <QDateTime>

class QLabel;
class QPushButton;
class QTimer;

namespace yard {

// The card of the API error dialog: what failed in plain words, the trace id
// to quote to IT, the request line, and "Copy details" / "Close".
class ApiErrorDialog : public OverlayCard
{
    Q_OBJECT
public:
    explicit ApiErrorDialog(ApiError error, QWidget *parent = nullptr);

    const ApiError &error() const { return m_error; }

    // The report "Copy details" puts on the clipboard, stamped with `at`.
    static QString reportFor(const ApiError &error, const QDateTime &at);

    // Copies the report and shows "Copied" for the copied duration; a second
    // copy within it starts the duration again.
    void copyDetails();
    bool isShowingCopied() const { return m_copied; }
    void setCopiedDurationMs(int durationMs);
    // Ends the "Copied" state and its timer (the dialog is closing).
    void cancelCopied();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showCopyState();

    ApiError m_error;
    QWidget *m_header = nullptr;
    QPushButton *m_copy = nullptr;
    QTimer *m_copiedTimer = nullptr;
    bool m_copied = false;
};

} // namespace yard
