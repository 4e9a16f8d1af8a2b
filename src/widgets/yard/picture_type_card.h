#pragma once

#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QPropertyNotifier>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;

namespace yard {

class FlowLayout;
class OverlayDialog;
class TappableBox;
class YardPictureUpload;

// One picture type of the multi-picture upload: its name, the badge of its
// filled slots over its slots (orange while none is filled, green once one
// is), its slot tiles and the "Add More" tile. A tap on a tile opens "Add
// Image" for that slot; with more than one slot each tile carries a red
// cross that removes it, picture and all. Redrawn whenever its slots change.
class PictureTypeCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTileSide = 100;

    PictureTypeCard(YardPictureUpload &work, int type, QWidget *parent = nullptr);

    QString badgeText() const;
    QList<TappableBox *> tiles() const;
    QList<TappableBox *> removeButtons() const;
    TappableBox *addMoreTile() const { return m_addMore; }
    // Opens "Add Image" for slot `slot`.
    QPointer<OverlayDialog> openPicker(int slot);

Q_SIGNALS:
    // The tile picture of `file` has been decoded (or failed to).
    void tilePictureDecoded(const QString &file);

private:
    void rebuild();
    QCoro::Task<void> pick(int slot, bool camera, QPointer<OverlayDialog> chooser);
    QCoro::Task<void> decodeTile(QString file);

    YardPictureUpload &m_work;
    int m_type;
    TappableBox *m_badge = nullptr;
    QLabel *m_badgeText = nullptr;
    QWidget *m_tileHolder = nullptr;
    FlowLayout *m_flow = nullptr;
    TappableBox *m_addMore = nullptr;
    QList<QPointer<TappableBox>> m_tiles;
    QList<QPointer<TappableBox>> m_removes;
    // Decoded tile pictures by file; decodes under way are marked null.
    QHash<QString, QPixmap> m_pictures;
    QPropertyNotifier m_slots;
};

} // namespace yard
