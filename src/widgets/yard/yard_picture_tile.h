#pragma once

#include "widgets/chrome/tappable_box.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QLabel;

namespace yard {

// A picture from a server address, 150 by 150 and cropped to fill, fetched
// without the API's credentials; a light grey box with a broken-picture
// icon when it has no address or cannot be fetched. Tappable.
class YardPictureTile : public TappableBox
{
    Q_OBJECT
public:
    static constexpr int kSide = 150;

    explicit YardPictureTile(QString url, QWidget *parent = nullptr);

    bool isBroken() const { return m_broken; }
    bool hasPicture() const { return m_loaded; }

private:
    QCoro::Task<void> fetch();
    void showBroken();

    QString m_url;
    QLabel *m_picture = nullptr;
    bool m_broken = false;
    bool m_loaded = false;
};

} // namespace yard
