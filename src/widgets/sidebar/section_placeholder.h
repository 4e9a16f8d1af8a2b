#pragma once

#include <QWidget>

class QLabel;

namespace yard {

// A section whose screen is not built yet: its title and one line saying so.
class SectionPlaceholder : public QWidget
{
    Q_OBJECT
public:
    explicit SectionPlaceholder(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_title; }

    // The one line an unbuilt screen shows ("This section is not available
    // yet."), for a pushed screen that keeps its own title bar.
    static QLabel *notice(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
};

} // namespace yard
