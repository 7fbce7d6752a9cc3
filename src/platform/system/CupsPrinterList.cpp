#include "platform/system/CupsPrinterList.h"

#include "platform/system/CupsConnection.h"

#include <cups/cups.h>

QStringList CupsPrinterList::InstalledPrinters() {
    // libcups would list the printers of whatever listens at such a socket
    // path cut short: none are known.
    if (!CupsServerAddressFault().isEmpty()) return QStringList();
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance == nullptr) names << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(count, dests);
    return names;
}
