#pragma once

#include "model/loading_instruction/loading_instruction_model.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPropertyNotifier>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;

namespace yard {


// One label-and-value cell of a requirement; a picture cell carries the
// address of its picture while it has one.
struct RequirementCell
{
    QString label;
    QString value;
    bool isImage = false;
    QString imageUrl;
    // A thin vertical line follows the cell (between quality-assurance groups).
    bool separatorAfter = false;

    friend bool operator==(const RequirementCell &, const RequirementCell &) = default;
};

// What one requirement tab shows: its cells, or a centred line when it has
// none to show for a reason worth saying.
struct RequirementContent
{
    QList<RequirementCell> cells;
    QString emptyText;
    bool unknownTitle = false;
};

// The labels of the requirement tabs an instruction asks for, always in the
// order Pallet, Tag, QA, Add. Service, Dunnage, Packaging.
QStringList requirementTabLabels(const LoadingInstructionDatum &instruction);

// The content of the requirement `title` of `instruction`, with the loaded
// addresses of the packaging and pallet pictures ("" while there is none).
RequirementContent requirementContent(const QString &title, const LoadingInstructionDatum &instruction,
                                      const QString &packagingPicturePath, const QString &palletPicturePath);

// The thumbnails of one screen's requirement pictures: each address is
// fetched once (without the API's credentials, http/https only, size-capped)
// while the cache lives; later asks read the cached picture.
class PictureThumbnails : public QObject
{
    Q_OBJECT
public:
    explicit PictureThumbnails(QObject *parent = nullptr);

    // The picture of `url` when it has arrived; a null image before, or when
    // it could not be fetched. The first ask starts the fetch.
    QImage thumbnail(const QString &url);
    int requestsStarted() const { return m_requested.size(); }

Q_SIGNALS:
    void arrived(const QString &url);

private:
    QCoro::Task<void> fetch(QString url);

    QSet<QString> m_requested;
    QHash<QString, QImage> m_pictures;
};

// One cell: the label above, the value in a bold accent chip, and for a
// picture cell the thumbnail at its right; a tap on a picture cell opens the
// zoomable viewer on the picture.
class ColumnStyleSingleFieldDetail : public QWidget
{
    Q_OBJECT
public:
    ColumnStyleSingleFieldDetail(RequirementCell cell, PictureThumbnails *thumbnails, QWidget *parent = nullptr);

    const RequirementCell &cell() const { return m_cell; }
    // Opens the viewer for a picture cell with an address; false otherwise.
    bool activate();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void showThumbnail();

    RequirementCell m_cell;
    QPointer<PictureThumbnails> m_thumbnails;
    QLabel *m_picture = nullptr;
};

// The content of one requirement tab, read from the selected loading
// instruction and redrawn when a picture address changes.
class ConditionalTabContentWidgetInbound : public QWidget
{
    Q_OBJECT
public:
    ConditionalTabContentWidgetInbound(QString title, PictureThumbnails *thumbnails, QWidget *parent = nullptr);

    const QString &title() const { return m_title; }
    const RequirementContent &content() const { return m_content; }

private:
    void rebuild();

    QString m_title;
    QPointer<PictureThumbnails> m_thumbnails;
    RequirementContent m_content;
    QWidget *m_row = nullptr;
    QPropertyNotifier m_packaging;
    QPropertyNotifier m_pallet;
};

} // namespace yard
