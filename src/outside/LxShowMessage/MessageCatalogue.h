#pragma once

#include <QString>

#include <cstdint>

// The catalogue of the numbered messages.
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageIcon { Information, Warning, Error, Question };

// One message of the catalogue: its wording, buttons and icon.
struct MessageEntry {
    QString wording;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::Warning;
};

// The entry for `number`; a number not in the catalogue gets a general
// wording with its number.
MessageEntry LookUpMessage(std::int32_t number);

// The text shown: the wording, and the caller's extra text on its own line.
QString ComposeMessageText(const MessageEntry& entry, const QString& extra);
