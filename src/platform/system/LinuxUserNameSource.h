#pragma once

#include "platform/system/UserNameSource.h"

// The login name of the process's user from the password database, else
// from LOGNAME or USER. A name whose code page form does not fit the
// 256-byte buffer of the original call (255 bytes and the NUL) is no name.
class LinuxUserNameSource final : public UserNameSource {
public:
    std::optional<QString> UserName() override;
};
