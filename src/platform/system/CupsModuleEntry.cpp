// The entries of the CUPS module libvelmora_cups: libcups is mapped into the
// editor only when a printer is first listed or a print queue read.

#include "platform/system/CupsPrinterList.h"
#include "platform/system/CupsSpooler.h"
#include "platform/system/ModuleEntries.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) printqueue::Spooler* VelmoraCreateSpooler() {
    static_assert(std::is_same_v<decltype(&VelmoraCreateSpooler), SpoolerFactory>);
    return new CupsSpooler();
}

extern "C" __attribute__((visibility("default"))) PrinterList* VelmoraCreatePrinterList() {
    static_assert(std::is_same_v<decltype(&VelmoraCreatePrinterList), PrinterListFactory>);
    return new CupsPrinterList();
}
