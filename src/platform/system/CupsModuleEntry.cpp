// The entries of the CUPS module libvelmora_cups: libcups is mapped into the
// editor only when a printer is first listed or a print queue read. The
// editor reaches libcups's settings of its threads through the module too.

#include "platform/system/CupsPrinterList.h"
#include "platform/system/CupsSpooler.h"
#include "platform/system/CupsThreadSettings.h"
#include "platform/system/ModuleEntries.h"

#include <chrono>
#include <type_traits>

extern "C" __attribute__((visibility("default"))) printqueue::Spooler* VelmoraCreateSpooler(long long answerLimitMs) {
    static_assert(std::is_same_v<decltype(&VelmoraCreateSpooler), SpoolerFactory>);
    return new CupsSpooler(std::chrono::milliseconds(answerLimitMs));
}

extern "C" __attribute__((visibility("default"))) PrinterList* VelmoraCreatePrinterList() {
    static_assert(std::is_same_v<decltype(&VelmoraCreatePrinterList), PrinterListFactory>);
    return new CupsPrinterList();
}

extern "C" __attribute__((visibility("default"))) void VelmoraCupsThreadSettings(std::function<void()>* applyElsewhere) {
    static_assert(std::is_same_v<decltype(&VelmoraCupsThreadSettings), ThreadSettingsEntry>);
    if (applyElsewhere == nullptr) return;
    *applyElsewhere = [settings = CupsThreadSettings::OfThisThread()] { settings.ApplyToThisThread(); };
}
