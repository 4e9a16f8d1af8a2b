#pragma once

#include "controller/text_controller.h"

#include <QPointer>
#include <QProperty>
#include <QWidget>

#include <functional>

class QLineEdit;

namespace yard {

class TappableBox;

// A white search box, optionally followed by a red search button. Every
// change of the text reaches `onChanged` with the whole text.
//
// A box bound to `text` (a controller's search text) shows it and every
// change of it; only the operator's edits set it, and then reach
// `onEdited` (which searches), so that the controller's own changes (a
// sign-out, a section opening with an empty search) only show.
class BasicSearchField : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        QString hintText;
        TextController *controller = nullptr; // the caller's, optional
        std::function<void()> onSearch;
        std::function<void(const QString &)> onChanged;
        int width = 150;
        bool showSearchButton = true;
        QProperty<QString> *text = nullptr; // outlives the box
        std::function<void(const QString &)> onEdited;
    };

    explicit BasicSearchField(Options options, QWidget *parent = nullptr);

    QLineEdit *lineEdit() const { return m_edit; }
    QWidget *searchButton() const;

private:
    Options m_options;
    QLineEdit *m_edit = nullptr;
    TappableBox *m_button = nullptr;
    QPropertyNotifier m_textWatch;
};

} // namespace yard
