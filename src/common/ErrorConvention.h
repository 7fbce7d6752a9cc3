#pragma once

#include "common/Errors.h"
#include "common/Messages.h"

#include <exception>
#include <new>
#include <type_traits>

struct EditorContext;

// Runs a procedure body under the error convention, with `owner` as the
// owner of message 301. The body returns void (success) or bool (its own
// result). AlreadyReported gives false silently; any other error shows
// message 301 with its description, " " and `procedure`, then gives false.
template <class Body>
bool GuardedIn(EditorContext& ctx, WindowHandle owner, const char* procedure, Body&& body) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Body&>>) {
            body();
            return true;
        } else {
            return static_cast<bool>(body());
        }
    } catch (const AlreadyReported&) {
        return false;
    } catch (const RuntimeError& e) {
        ReportUnexpected(ctx, owner, e.description, procedure);
    } catch (const std::bad_alloc&) {
        ReportUnexpected(ctx, owner, RuntimeErrorDescription(VbError::OutOfMemory), procedure);
    } catch (const std::exception& e) {
        ReportUnexpected(ctx, owner, QString::fromLocal8Bit(e.what()), procedure);
    }
    return false;
}

// GuardedIn for module code: message 301 is owned by the main window.
template <class Body>
bool Guarded(EditorContext& ctx, const char* procedure, Body&& body) {
    return GuardedIn(ctx, MainWindowHandle(ctx), procedure, std::forward<Body>(body));
}

// An event handler of the main window or the about box: like Guarded, and
// every failure, reported here or below, ends with the restart warning.
template <class Body>
bool HandleEvent(EditorContext& ctx, const char* handler, Body&& body) {
    const bool ok = Guarded(ctx, handler, std::forward<Body>(body));
    if (!ok) ShowRestartWarning(ctx, kProgramTitle);
    return ok;
}
