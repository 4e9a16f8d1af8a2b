#pragma once

#include "fake_backend.h"

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <boost/json/object.hpp>

namespace yard::test {

// A picture file of one colour written into `dir`; the format follows the
// name's extension (".jpg", ".png").
QString writePicture(const QTemporaryDir &dir, const QString &name, QSize size = {640, 480},
                     QColor colour = QColor(0x3A, 0x6E, 0xA5));

// One crew member as the crew list sends it; a null text is written as null.
QByteArray crewMember(qint64 profileId, const QString &userId, const QString &fullName, const QString &alias);
// A crew list reply of the given members.
CannedReply crewReply(const QList<QByteArray> &members);

// A recorded body as a Boost.JSON object (empty when it is not one) and its
// keys in the order they were sent.
boost::json::object bodyObject(const QByteArray &body);
QStringList keysOf(const boost::json::object &object);
QString textOf(const boost::json::object &object, const char *key);

// The seeded path answers of the inspection endpoints.
CannedReply savedReply();
CannedReply refusedReply(const QString &error);

} // namespace yard::test
