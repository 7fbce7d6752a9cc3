#pragma once

#include "platform/system/PrinterList.h"

// The printers (destinations) the CUPS server knows. No server, or one at
// an address that cannot be used (CupsServerAddressFault): no printers.
class CupsPrinterList final : public PrinterList {
public:
    QStringList InstalledPrinters() override;
};
