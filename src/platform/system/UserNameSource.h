#pragma once

#include <QString>

#include <optional>

// The name of the user logged on to the operating system. Nothing when the
// system cannot tell it.
class UserNameSource {
public:
    virtual ~UserNameSource() = default;
    virtual std::optional<QString> UserName() = 0;
};
