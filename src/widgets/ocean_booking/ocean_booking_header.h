#pragma once

#include <QPropertyNotifier>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;

namespace yard {

class CircularProgress;
class GlyphLabel;
class TappableBox;

// The Planning header bar: the title and the bookings' total at the left;
// the "Booking #" and "Customer" searches, the refresh button and the
// "Distribution Plans" button at the right. It holds nothing of its own:
// the texts and the busy flag are the controller's.
class OceanBookingHeader : public QWidget
{
    Q_OBJECT
public:
    explicit OceanBookingHeader(QWidget *parent = nullptr);

    QLabel *total() const { return m_total; }
    QLineEdit *bookingNumberField() const { return m_bookingNumber; }
    QLineEdit *customerField() const { return m_customer; }
    TappableBox *refreshButton() const { return m_refresh; }
    TappableBox *distributionButton() const { return m_distribution; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TappableBox *_buildRefreshButton();
    TappableBox *_buildDistributionButton();
    void redrawBusy();

    QLabel *m_total = nullptr;
    QLineEdit *m_bookingNumber = nullptr;
    QLineEdit *m_customer = nullptr;
    TappableBox *m_refresh = nullptr;
    GlyphLabel *m_refreshIcon = nullptr;
    CircularProgress *m_spinner = nullptr;
    TappableBox *m_distribution = nullptr;
};

} // namespace yard
