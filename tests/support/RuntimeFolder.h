/*
 * Overrides XDG_RUNTIME_DIR for a scope and then puts back what was there, so nested scopes must
 * end in reverse order.
 */
#pragma once

#include <QFile>
#include <QString>

#include <cstdlib>
#include <optional>
#include <string>

namespace velmora::testsupport {

// XDG_RUNTIME_DIR names `value` while this lives (unset for nothing).
class RuntimeFolder {
public:
    explicit RuntimeFolder(const std::optional<QString>& value) {
        // Copied, since setenv() may invalidate the pointer that getenv() returned.
        if (const char* old = std::getenv("XDG_RUNTIME_DIR")) previous_ = old;
        if (value) {
            setenv("XDG_RUNTIME_DIR", QFile::encodeName(*value).constData(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    ~RuntimeFolder() {
        if (previous_) {
            setenv("XDG_RUNTIME_DIR", previous_->c_str(), 1);
        } else {
            unsetenv("XDG_RUNTIME_DIR");
        }
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

private:
    // Empty when the variable was unset, which differs from set but empty.
    std::optional<std::string> previous_;
};

}  // namespace velmora::testsupport
