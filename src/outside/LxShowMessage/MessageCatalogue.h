#pragma once

#include <QString>

#include <cstdint>

// The wording and buttons of the numbered messages.
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageIcon { Information, Warning, Error, Question };

struct MessageSpec {
    QString wording;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::Warning;
};

// The message for `number`; a number not in the catalogue gets a general
// wording with its number.
MessageSpec LookUpMessage(std::int32_t number);

// The text shown: the wording, and the caller's extra text on its own line.
QString ComposeMessageText(const MessageSpec& spec, const QString& extra);
