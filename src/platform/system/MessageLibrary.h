#pragma once

#include <QLibrary>
#include <QString>

#include <cstdint>
#include <memory>

// The numbered-message library "LxShowMessage": one C entry,
//   int32_t PublicShowMessage(int32_t number, const char* title,
//                             const char* text, int32_t owner);
// taking code page 932 texts (null for none) and returning the pressed
// button's identifier, or -1 when nothing could be shown.
class MessageLibrary {
public:
    virtual ~MessageLibrary() = default;

    // Calls the entry. Throws RuntimeError when the library or its entry
    // cannot be bound.
    virtual std::int32_t PublicShowMessage(std::int32_t number, const char* title,
                                           const char* text, std::int32_t owner) = 0;
};

// Binds the library by name on the first call and keeps it loaded. The
// library is looked for in `folder` first, then on the system's search path.
class DynamicMessageLibrary final : public MessageLibrary {
public:
    explicit DynamicMessageLibrary(QString folder);
    std::int32_t PublicShowMessage(std::int32_t number, const char* title, const char* text,
                                   std::int32_t owner) override;

private:
    using Entry = std::int32_t (*)(std::int32_t, const char*, const char*, std::int32_t);
    QString folder_;
    std::unique_ptr<QLibrary> library_;
    Entry entry_ = nullptr;
};
