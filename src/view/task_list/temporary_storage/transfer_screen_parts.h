#pragma once

#include <QString>

class QLabel;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace yard {

class AnimatedButton;

// The body of a transfer screen: the white right-side panel holding one
// scrolling column, 10 between its parts and a margin of 8. The parts are
// best made under content(), the column they show in.
class TransferColumn
{
public:
    explicit TransferColumn(QWidget *screen);
    void add(QWidget *part);
    // Ends the column: what follows the last part is empty room.
    void finish();
    QWidget *content() const { return m_content; }
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    QWidget *m_content = nullptr;
    QVBoxLayout *m_column = nullptr;
    QScrollArea *m_scroll = nullptr;
};

// A white card with corners of radius 10 and a soft shadow around `content`.
QWidget *transferCard(QWidget *content);
// A panel title: 18 point, bold.
QLabel *transferPanelTitle(const QString &text);
// The green "Save" button, 50 high, full width.
AnimatedButton *transferSaveButton(QWidget *parent = nullptr);

} // namespace yard
