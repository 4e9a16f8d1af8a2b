/*
 * Provides a one-line search input with an optional button, and keeps its text equal to a
 * TextController, a QProperty, or both. Changes from either source go into the line edit, and
 * edits go back out to them and to the callbacks. Comparing the texts before each setText() stops
 * a change from circling and keeps the cursor in place while typing.
 */
#include "widgets/fields/basic_search_field.h"

#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace yard {

BasicSearchField::BasicSearchField(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("basicSearchField"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto *box = new TappableBox(this);
    box->setObjectName(QStringLiteral("basicSearchBox"));
    box->setFill(theme::white);
    box->setRadius(10);
    box->setShadow(theme::softShadow, 1, 6);
    // The box has a fixed size, so the row's width follows from it: a width of 300 takes 310 with
    // the gap, and 360 with the button and its gap.
    box->setFixedSize(m_options.width, 40);
    auto *boxLayout = new QHBoxLayout(box);
    boxLayout->setContentsMargins(10, 0, 10, 0);
    m_edit = new QLineEdit(box);
    m_edit->setObjectName(QStringLiteral("basicSearchInput"));
    m_edit->setPlaceholderText(m_options.hintText);
    m_edit->setFont(theme::font(theme::TextStyle::lead));
    boxLayout->addWidget(m_edit);
    row->addWidget(box);
    row->addSpacing(10);

    if (m_options.controller) {
        // Set before textChanged is connected below, so the starting text does not trigger
        // onChanged.
        m_edit->setText(m_options.controller->text());
        QPointer<TextController> controller = m_options.controller;
        connect(controller, &TextController::textChanged, m_edit, [this](const QString &text) {
            if (m_edit->text() != text)
                m_edit->setText(text);
        });
    }
    // Loaded after the controller's text, so with both sources given the property's text is the
    // one first shown. The handlers keep this plain pointer, so the property has to outlive the
    // field.
    if (QProperty<QString> *bound = m_options.text) {
        m_edit->setText(bound->value());
        // The subscription lasts only as long as the stored notifier, so it has to be a member.
        m_textWatch = bound->addNotifier([this, bound] {
            const QString text = bound->value();
            if (m_edit->text() != text)
                m_edit->setText(text);
        });
        // textEdited comes only from the user's edits, not from setText(), so a change made
        // through the property does not call onEdited. The property is written first, so the
        // callback already sees the new value there.
        connect(m_edit, &QLineEdit::textEdited, this, [this, bound](const QString &text) {
            *bound = text;
            if (m_options.onEdited)
                m_options.onEdited(text);
        });
    }
    // Unlike textEdited, this also fires for texts set by the program, so onChanged runs for those
    // too.
    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_options.controller)
            m_options.controller->setText(text);
        if (m_options.onChanged)
            m_options.onChanged(text);
    });
    // Enter starts the same search as the button, so the field also works with the button turned
    // off.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_options.onSearch)
            m_options.onSearch();
    });

    if (m_options.showSearchButton) {
        m_button = new TappableBox(this);
        m_button->setObjectName(QStringLiteral("basicSearchButton"));
        m_button->setFixedSize(40, 40);
        m_button->setFill(theme::accentRed);
        m_button->setRadius(10);
        auto *iconLayout = new QHBoxLayout(m_button);
        iconLayout->setContentsMargins(0, 0, 0, 0);
        iconLayout->addWidget(new GlyphLabel(QStringLiteral("search"), theme::white, 22, m_button), 0,
                              Qt::AlignCenter);
        m_button->setOnTap([this] {
            if (m_options.onSearch)
                m_options.onSearch();
        });
        row->addWidget(m_button);
        row->addSpacing(10);
    }
}

QWidget *BasicSearchField::searchButton() const
{
    // The button is created only when showSearchButton is set, so callers must allow for a field
    // without one.
    return m_button;
}

} // namespace yard
