// The text of the API header trxscript, embedded when the library is built
// (EmbedText.cmake), zero-terminated.
#pragma once

extern const char kScriptApiHeader[];
