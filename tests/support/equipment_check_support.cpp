/*
 * Makes picture files and JSON replies for tests, and takes recorded JSON bodies apart. The output
 * of crewMember is an element for crewReply, and the object from bodyObject is what keysOf and
 * textOf read. The readers do not fail on bad input but return something empty, so it is the
 * test's own comparison that shows a missing or wrong value.
 */
#include "equipment_check_support.h"

#include "widgets/overlays/overlay_manager.h"

#include <QImage>
#include <QLabel>

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

namespace yard::test {

QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // A diagonal band, so the picture is not one flat colour.
    for (int y = 0; y < size.height(); ++y) {
        // The band is up to 40 pixels wide and follows x = y: row 0 whitens x 0 to 19, row 100 x
        // 80 to 119. The bounds keep it inside the picture, and rows far below the width get none.
        for (int x = qMax(0, y - 20); x < qMin(size.width(), y + 20); ++x)
            image.setPixelColor(x, y, Qt::white);
    }
    const QString path = dir.filePath(name);
    if (!image.save(path))
        qFatal("cannot write test picture %s", qPrintable(path));
    return path;
}

QByteArray crewMember(qint64 profileId, const QString &userId, const QString &fullName, const QString &alias)
{
    boost::json::object o;
    o["profileId"] = profileId;
    // Only a null QString becomes a JSON null; an empty but non-null one is sent as "".
    o["userId"] = userId.isNull() ? boost::json::value(nullptr) : boost::json::value(userId.toStdString());
    o["fullName"] = fullName.isNull() ? boost::json::value(nullptr) : boost::json::value(fullName.toStdString());
    o["aliasName"] = alias.isNull() ? boost::json::value(nullptr) : boost::json::value(alias.toStdString());
    o["workType"] = "crew";
    return QByteArray::fromStdString(boost::json::serialize(o));
}

CannedReply crewReply(const QList<QByteArray> &members)
{
    // No members give "[]", a valid empty list.
    return CannedReply::json(200, "[" + members.join(',') + "]");
}

boost::json::object bodyObject(const QByteArray &body)
{
    // With an error code passed in, parse reports malformed or empty input there instead of
    // throwing.
    boost::system::error_code failure;
    boost::json::value value = boost::json::parse(boost::json::string_view(body.constData(), std::size_t(body.size())),
                                                  failure);
    if (failure || !value.is_object())
        return {};
    return value.as_object();
}

QStringList keysOf(const boost::json::object &object)
{
    QStringList keys;
    for (const auto &entry : object)
        keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    return keys;
}

QString textOf(const boost::json::object &object, const char *key)
{
    const auto *value = object.if_contains(key);
    // An absent key, a null and a number all give the same null QString, so use if_contains where
    // a test must tell them apart.
    if (!value || !value->is_string())
        return QString();
    return QString::fromUtf8(value->get_string().data(), qsizetype(value->get_string().size()));
}

CannedReply savedReply()
{
    return CannedReply::json(200, R"({"success":true,"errors":[],"messages":["Saved"],"data":null})");
}

CannedReply refusedReply(const QString &error)
{
    // The refusal is told in the body alone: the HTTP status stays 200, with success false and the
    // text as the single entry of errors.
    boost::json::object o{{"success", false}, {"errors", boost::json::array{boost::json::value(error.toStdString())}}};
    return CannedReply::json(200, QByteArray::fromStdString(boost::json::serialize(o)));
}

} // namespace yard::test
