#pragma once

#include <QWidget>

namespace yard {

// A section whose screen is not built yet: its title and one line saying so.
class SectionPlaceholder : public QWidget
{
    Q_OBJECT
public:
    explicit SectionPlaceholder(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

} // namespace yard
