/*
 * Finds the effective user's name in the account database, turns to the environment only when that
 * yields nothing, and then applies one length limit to either result.
 */
#include "platform/system/LinuxUserNameSource.h"

#include "platform/system/CodePage.h"

#include <QByteArray>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// The buffer the name is returned in, terminating NUL included.
constexpr qsizetype kNameBufferBytes = 256;

std::optional<QString> FromPasswordDatabase() {
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it knows no limit, which must not become the vector's size.
    if (size <= 0) size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    // A user without an entry makes the call return 0 with `found` null, so both are tested.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_name == nullptr || found->pw_name[0] == '\0') {
        return std::nullopt;
    }
    // `pw_name` points into `buffer`, so it is copied before returning.
    return QString::fromLocal8Bit(found->pw_name);
}

std::optional<QString> FromEnvironment() {
    for (const char* variable : {"LOGNAME", "USER"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0') return QString::fromLocal8Bit(value);
    }
    return std::nullopt;
}

}  // namespace

std::optional<QString> LinuxUserNameSource::UserName() {
    std::optional<QString> name = FromPasswordDatabase();
    if (!name) name = FromEnvironment();
    if (!name) return std::nullopt;
    // Counts encoded bytes, not characters: 128 two-byte characters make 256 and are refused.
    if (CodePage::ToSystem(*name).size() >= kNameBufferBytes) return std::nullopt;
    return name;
}
