// A test's API for scripts is declared once, as a macro of the declarations
// with the export marker as its parameter: expanded with TRXSCRIPT_API it
// declares them for the host, and SCRIPTING_TEST_API_TEXT gives the same
// declarations as text for the interpreter (expanded without the marker).
#pragma once

#define SCRIPTING_TEST_STRINGIZE(...) #__VA_ARGS__
#define SCRIPTING_TEST_EXPAND_AND_STRINGIZE(...) SCRIPTING_TEST_STRINGIZE(__VA_ARGS__)
#define SCRIPTING_TEST_API_TEXT(DECLARATIONS) SCRIPTING_TEST_EXPAND_AND_STRINGIZE(DECLARATIONS())
