#include "platform/system/CupsThreadSettings.h"

#include <cups/cups.h>

CupsThreadSettings CupsThreadSettings::OfThisThread() {
    CupsThreadSettings settings;
    settings.server_ = cupsServer();
    settings.port_ = ippPort();
    settings.user_ = cupsUser();
    settings.encryption_ = static_cast<int>(cupsEncryption());
    return settings;
}

void CupsThreadSettings::ApplyToThisThread() const {
    // The server first: naming one sets the port it names, or the default
    // port, which the port kept then replaces.
    cupsSetServer(server_.constData());
    ippSetPort(port_);
    cupsSetUser(user_.constData());
    cupsSetEncryption(static_cast<http_encryption_t>(encryption_));
}
