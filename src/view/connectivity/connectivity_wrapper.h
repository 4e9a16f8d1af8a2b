#pragma once

#include <QWidget>

namespace yard {

// The connectivity gate around the first screen. For now it shows its child
// as it is; the connection check and the offline page come with the
// connectivity watch.
class ConnectivityWrapper : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectivityWrapper(QWidget *child, QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }

private:
    QWidget *m_child;
};

} // namespace yard
