#pragma once

#include "editor/EditorContext.h"

#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <optional>
#include <vector>

// One call of the message library, as the fake saw it.
struct MessageCall {
    std::int32_t number = 0;
    std::optional<QByteArray> title;  // nothing: a null pointer
    std::optional<QByteArray> text;
    std::int32_t owner = 0;
    bool mainWindowEnabled = true;  // the main window's state during the call
};

// The message library: records each call and answers from a script
// (default: 1, OK). An answer of std::nullopt stands for a library that
// cannot be bound.
class FakeMessageLibrary final : public MessageLibrary {
public:
    explicit FakeMessageLibrary(const WindowModel& mainWindow) : mainWindow_(mainWindow) {}
    std::int32_t PublicShowMessage(std::int32_t number, const char* title, const char* text,
                                   std::int32_t owner) override;

    std::vector<MessageCall> calls;
    std::deque<std::optional<std::int32_t>> answers;

    // The extra texts of the calls, decoded.
    QStringList Texts() const;
    std::vector<std::int32_t> Numbers() const;

private:
    const WindowModel& mainWindow_;
};

struct BoxCall {
    QString title;
    QString text;
};

class FakeMessageBoxes final : public MessageBoxes {
public:
    void ShowExclamation(const QString& title, const QString& text) override {
        calls.push_back({title, text});
    }
    std::vector<BoxCall> calls;
};

class FakePrinterList final : public PrinterList {
public:
    QStringList InstalledPrinters() override { return printers; }
    QStringList printers;
};

// A fresh editor context on fakes, with a temporary work folder and a
// registry file in it.
class TestContext {
public:
    TestContext();

    EditorContext ctx;
    FakeMessageLibrary* messages = nullptr;
    FakeMessageBoxes* boxes = nullptr;
    FakePrinterList* printers = nullptr;
    QTemporaryDir dir;

    // A path inside the temporary folder.
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Writes `text` in code page 932 (CR LF as written) to a file in the folder.
    QString WriteFile(const QString& name, const QString& text) const;
    QString WriteBytes(const QString& name, const QByteArray& bytes) const;
    QByteArray ReadBytes(const QString& name) const;

    // Replaces the registry's contents.
    void SetRegistry(const QString& text) const;
};
