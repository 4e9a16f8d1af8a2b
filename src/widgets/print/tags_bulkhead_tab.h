#pragma once

#include <QWidget>

namespace yard {

// The "Tags & Bulkhead" tab of the Print & Label section.
class TagsBulkheadTab : public QWidget
{
    Q_OBJECT
public:
    explicit TagsBulkheadTab(QWidget *parent = nullptr);
};

} // namespace yard
