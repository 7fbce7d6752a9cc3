#pragma once

struct EditorContext;

// The start-up set-up of what lives for the whole run: the editor settings
// of "EditorInfo.ini" (each written back as it is kept) and the tables that
// are sized once.
bool InitFirst(EditorContext& ctx);
