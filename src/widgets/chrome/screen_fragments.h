#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QValidator>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace yard {

class TextController;

// The tinted chip button of section headers: icon and label in `color` on
// the colour at 7 %, outlined with it at 40 %.
QWidget *headerButton(const QColor &color, const QString &icon, const QString &label, std::function<void()> onTap);

// A labelled white text field that follows `controller` both ways. The
// validator, when given, filters every entry.
QWidget *singleInputField(const QString &label, TextController *controller, QValidator *inputFormatter = nullptr,
                          bool isEnabled = true);

// One line of an information card, in one column, or two when `icon2` and
// `text2` are given and `text2` is not the text "null". Two columns share the
// line in equal halves while each shows its whole text; one that needs more
// takes it from the other while both fit, and where they cannot share the
// line the second goes under the first: a value is not cut for its
// neighbour.
struct RichTextLine
{
    QString heading;
    QString icon;
    QString text;
    bool expandView = false;
    QString heading2;
    QString icon2;
    QString text2;
};
QWidget *gridRowRichText(const RichTextLine &line);

// A line of text in a rounded box (`fill`, outlined with `border`), in
// `text`, hidden until it has something to tell.
QLabel *noticeLine(const QString &name, const QColor &fill, const QColor &text, const QColor &border,
                   QWidget *parent = nullptr);

} // namespace yard
