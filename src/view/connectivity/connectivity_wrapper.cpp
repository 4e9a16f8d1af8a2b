#include "view/connectivity/connectivity_wrapper.h"

#include <QVBoxLayout>

namespace yard {

ConnectivityWrapper::ConnectivityWrapper(QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_child(child)
{
    setObjectName(QStringLiteral("connectivityWrapper"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
}

} // namespace yard
