#pragma once

#include <QString>

#include <cstdint>

// The error convention of the editor.
//
// A procedure that fails unexpectedly throws RuntimeError; its trap (Guarded)
// shows message 301 once and turns the error into a false result. A caller
// that gets false throws AlreadyReported (Require), which unwinds silently to
// the event handler.

// The silent error 0x80040201: the failure has already been shown.
struct AlreadyReported {
    static constexpr std::uint32_t kNumber = 0x80040201u;
};

// An unexpected error with the runtime's error number and its description.
struct RuntimeError {
    std::int32_t number = 0;
    QString description;
};

// Runtime error numbers the program raises.
namespace VbError {
inline constexpr std::int32_t InvalidCall = 5;
inline constexpr std::int32_t Overflow = 6;
inline constexpr std::int32_t OutOfMemory = 7;
inline constexpr std::int32_t SubscriptOutOfRange = 9;
inline constexpr std::int32_t DivisionByZero = 11;
inline constexpr std::int32_t TypeMismatch = 13;
inline constexpr std::int32_t BadFileName = 52;
inline constexpr std::int32_t FileNotFound = 53;
inline constexpr std::int32_t FileAlreadyExists = 58;
inline constexpr std::int32_t DiskFull = 61;
inline constexpr std::int32_t PermissionDenied = 70;
inline constexpr std::int32_t PathFileAccess = 75;
inline constexpr std::int32_t PathNotFound = 76;
inline constexpr std::int32_t ControlArrayElementMissing = 340;
inline constexpr std::int32_t ObjectAlreadyLoaded = 360;
inline constexpr std::int32_t CannotUnloadDesignTimeControl = 362;
inline constexpr std::int32_t ObjectRequired = 424;
inline constexpr std::int32_t CannotCreateObject = 429;
}  // namespace VbError

// The description the runtime gives for an error number ("" for a number it
// does not know).
QString RuntimeErrorDescription(std::int32_t number);

// A RuntimeError with the runtime's own description.
RuntimeError MakeRuntimeError(std::int32_t number);

// Throws MakeRuntimeError(number).
[[noreturn]] void Raise(std::int32_t number);

// Throws AlreadyReported when a callee returned false.
inline void Require(bool ok) {
    if (!ok) throw AlreadyReported{};
}
