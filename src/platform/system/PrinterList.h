#pragma once

#include <QString>
#include <QStringList>

// The installed printers, in the order the system lists them.
class PrinterList {
public:
    virtual ~PrinterList() = default;
    virtual QStringList InstalledPrinters() = 0;
};
