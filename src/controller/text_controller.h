#pragma once

#include <QObject>
#include <QString>

namespace yard {

// The text of a form field, held apart from the field itself: its owner reads
// it, presets or clears it, and may share it between several parts of a
// screen; the fields that show it follow every change.
class TextController : public QObject
{
    Q_OBJECT
public:
    explicit TextController(QObject *parent = nullptr)
        : QObject(parent)
    {
    }
    explicit TextController(const QString &text, QObject *parent = nullptr)
        : QObject(parent)
        , m_text(text)
    {
    }

    QString text() const { return m_text; }
    void setText(const QString &text)
    {
        if (m_text == text)
            return;
        m_text = text;
        Q_EMIT textChanged(m_text);
    }
    void clear() { setText(QString()); }

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    QString m_text;
};

} // namespace yard
