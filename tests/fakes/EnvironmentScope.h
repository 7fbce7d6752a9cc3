/*
 * Reads each variable's state before changing it and keeps it in a list, which the destructor
 * walks to undo the changes.
 */
#pragma once

// Sets or unsets environment variables while it lives (nullptr unsets),
// and puts back what they were.

#include <QByteArray>
#include <QtGlobal>

#include <initializer_list>
#include <utility>
#include <vector>

class EnvironmentScope {
public:
    EnvironmentScope(std::initializer_list<std::pair<const char*, const char*>> variables) {
        for (const auto& [name, value] : variables) {
            saved_.push_back({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
            if (value != nullptr) {
                qputenv(name, value);
            } else {
                qunsetenv(name);
            }
        }
    }
    ~EnvironmentScope() {
        for (const Saved& s : saved_) {
            if (s.set) {
                qputenv(s.name, s.value);
            } else {
                qunsetenv(s.name);
            }
        }
    }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    struct Saved {
        // Held as a pointer, not copied: the name must outlive the scope, as a string literal
        // does.
        const char* name;
        // Keeps a variable that was set but empty apart from one that was unset, which the
        // destructor removes again.
        bool set;
        QByteArray value;
    };
    std::vector<Saved> saved_;
};
