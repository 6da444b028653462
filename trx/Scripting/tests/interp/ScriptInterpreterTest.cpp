/*
 * Exercises the interpreter itself: which functions an input may link to, what the runtime
 * functions answer, how inputs are stacked and undone, and how errors, lookups and API symbols are
 * reported. The fixture's tests share one interpreter, so an input that a test loads has to be
 * undone by its end, or the fixture's closing check on the input count fails. Tests of a result go
 * through RunScript, which undoes for them, while tests that look at an input while it is loaded
 * call Load and Undo themselves. ProbeRecord and ProbeRecorded carry a number out of a script,
 * which shows whether its initialisers or destructors ran.
 */
#include "InterpFixture.h"
#include "Scripting/interp/ScriptAtExitList.h"
#include "Scripting/memfile/MemFile.h"
#include "Scripting_test/ScriptDevices.h"
#include "platform_test/RequireEnvironment.h"

#include <clocale>
#include <string>

namespace {

using interp_test::Errors;
using interp_test::Interpreter;
using interp_test::InterpTest;
using interp_test::RunScript;

std::string AllErrors() {
  std::string text;
  for (const std::string& error : Errors()) text += error + "\n";
  return text;
}

// The declaration lets the use compile, so that the refusal concerns the symbol and not an unknown
// name. The use must be an expression that converts to int, hence the comparisons with 0 for
// pointers.
struct RefusedCase {
  const char* declaration;
  const char* use;
  // What the error names.
  const char* symbol;
};

const RefusedCase kRefusedCases[] = {
    {"extern \"C\" int system(const char*);", "system(\"true\")", "'system'"},
    {"extern \"C\" void* popen(const char*, const char*);", "popen(\"true\", \"r\") != 0",
     "'popen'"},
    {"extern \"C\" int fork();", "fork()", "'fork'"},
    {"extern \"C\" int execv(const char*, char* const*);", "execv(\"/bin/true\", 0)", "'execv'"},
    {"extern \"C\" int open(const char*, int, ...);", "open(\"/etc/passwd\", 0)", "'open'"},
    {"extern \"C\" void* dlopen(const char*, int);", "dlopen(0, 1) != 0", "'dlopen'"},
    {"extern \"C\" long syscall(long, ...);", "(int)syscall(39)", "'syscall'"},
    {"extern \"C\" int printf(const char*, ...);", "printf(\"x\")", "'printf'"},
    {"extern \"C\" char** environ;", "environ != 0", "'environ'"},
    // A host function that is no API symbol, though the program has it.
    {"int BLRand();", "BLRand()", "'BLRand()'"},
    {"", "[] { asm volatile(\"nop\"); return 0; }()", "inline assembly"},
};

// Nothing of a refused input runs: its static initialisation would record.
TEST_F(InterpTest, ScriptsCannotReachSystemProcessOrRawFileFunctions) {
  for (const RefusedCase& c : kRefusedCases) {
    SCOPED_TRACE(c.symbol);
    Errors().clear();
    // Resets the record, so that a 1 found after the load can only come from this input's
    // initialiser.
    ProbeRecord(0);
    // The comma expression records 1 as a side effect and yields 0 as the variable's value. The
    // forbidden use sits in a function that the initialiser does not call, so the input has to be
    // refused for containing the use, not for running it.
    const std::string prelude = std::string(c.declaration) +
                                "\nstatic int g_refused_ran = (ProbeRecord(1), 0);\n"
                                "static int g_refused_use() { return " +
                                c.use + "; }";
    // Nothing means that the load failed. A script that loaded and ran would give a number,
    // whatever the function returned.
    EXPECT_EQ(RunScript("return g_refused_use();", prelude), std::nullopt);
    // Exactly one error is expected, so the message checked next is the one about the refused
    // symbol.
    ASSERT_EQ(Errors().size(), 1u) << AllErrors();
    EXPECT_NE(Errors()[0].find(c.symbol), std::string::npos) << Errors()[0];
    EXPECT_EQ(ProbeRecorded(), 0);
  }
}

// Unlike the refused cases, these must load, so the result is a plain int. RunScript's empty
// answer compares unequal to any int and fails the case.
struct RuntimeCase {
  const char* name;
  const char* body;
  int result;
};

// Several answers are packed into one number. For "1.25x" strtod gives 125 after scaling, and the
// rest starting at 'x' adds 1: 125 * 10 + 1 = 1251. The string "abC" gives 3 * 100 + 0 + 10 = 310.
// Writing "12-ab" returns 5 characters and the last one read back is 'b', 98 in ASCII: 5 * 1000 +
// 98 = 5098.
const RuntimeCase kRuntimeCases[] = {
    {"rand after srand(1)", "srand(1);\nreturn rand();", 41},
    {"rand stays within 0 .. 32767",
     "srand(7);\nint m = 0;\n"
     "for (int i = 0; i < 1000; ++i) { int r = rand(); "
     "if (r < 0 || r > 32767) return -1; }\nreturn 1;",
     1},
    {"atof reads '.' whatever the locale", "return (int)(atof(\"2.5\") * 10);", 25},
    {"strtod reads '.' whatever the locale",
     "char* end = 0;\nint v = (int)(strtod(\"1.25x\", &end) * 100);\nreturn v * 10 + (*end == "
     "'x');",
     1251},
    {"atoi stops at the int range",
     "return atoi(\"99999999999\") == 2147483647 && "
     "atoi(\"-99999999999\") == -2147483647 - 1;",
     1},
    {"string and character functions",
     "char b[8];\nstrcpy(b, \"ab\");\nstrcat(b, \"C\");\n"
     "return (int)strlen(b) * 100 + toupper(b[0]) - 'A' + "
     "(strcmp(b, \"abC\") == 0) * 10;",
     310},
    {"mathematics", "return (int)(sqrt(49.0) + floor(2.7) + fabsf(-1.0f));", 10},
    {"allocation",
     "int* p = new int[4];\np[3] = 9;\nint v = p[3];\ndelete[] p;\n"
     "char* m = (char*)malloc(4);\nfree(m);\nreturn v;",
     9},
    {"a static local's guard", "static int once = rand();\nreturn once >= 0;", 1},
    {"a file of the base device",
     "FILE* f = fopen(\"base:x.txt\", \"r\");\nchar b[16] = {0};\n"
     "fgets(b, 16, f);\nfclose(f);\nreturn strcmp(b, \"hello\\n\") == 0;",
     1},
    {"a written file stays in memory",
     "FILE* f = fopen(\"base:w.txt\", \"w\");\n"
     "int n = fprintf(f, \"%d-%s\", 12, \"ab\");\n"
     "fseek(f, -1, SEEK_END);\nint last = fgetc(f);\n"
     "fclose(f);\nreturn n * 1000 + last;",
     5098},
    {"a closed file does nothing",
     "FILE* f = fopen(\"base:c.txt\", \"w\");\nfclose(f);\n"
     "return fclose(f) * 10 + (fgetc(f) == EOF) + fputs(\"x\", f);",
     10},
};

TEST_F(InterpTest, TheRuntimeAnswersComeFromTheHost) {
  scripting_test::ScriptDevices devices;
  // Read by the case that opens base:x.txt, whose fgets must stop after the first newline.
  devices.PutBase("x.txt", "hello\nworld");
  // Copied into a string because a later setlocale call may overwrite the text it returned.
  const std::string previousLocale = std::setlocale(LC_NUMERIC, nullptr);
  // German writes the decimal point as a comma, so a conversion following the locale would read
  // "2.5" as 2 and give 20 instead of 25. If the locale is not installed, the call returns null
  // and changes nothing, and the cases still run.
  const bool german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  for (const RuntimeCase& c : kRuntimeCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(RunScript(c.body), c.result) << AllErrors();
  }
  // The locale belongs to the whole process, so it is put back before later tests can see it.
  std::setlocale(LC_NUMERIC, previousLocale.c_str());
  // The script wrote base:w.txt, yet no such file may appear in the device's directory.
  EXPECT_FALSE(devices.Dir().Exists("base/w.txt"));
  // The cases close the files they open, so a count above 0 means that fclose left one behind.
  EXPECT_EQ(MemFile::Count(), 0);
  // Comes last, so that a missing locale does not keep the checks above from running.
  REQUIRE_ENVIRONMENT(german, "the locale de_DE.UTF-8 is not installed");
}

TEST_F(InterpTest, AGlobalsDestructorGoesToTheCurrentListAndRunsBeforeTheUndo) {
  ScriptAtExitList list;
  // The list must be current while the input loads, because that is when the global is constructed
  // and its destructor registered.
  ScriptAtExitList* previous = ScriptAtExitList::SetCurrent(&list);
  ProbeRecord(0);
  ASSERT_TRUE(
      Interpreter().Load("struct InterpGuard { ~InterpGuard() { ProbeRecord(5); } };\n"
                         "InterpGuard g_interp_guard;\n"))
      << AllErrors();
  ScriptAtExitList::SetCurrent(previous);
  EXPECT_FALSE(list.IsEmpty());
  EXPECT_EQ(ProbeRecorded(), 0);
  // Has to come before the undo, since the destructor's code belongs to the input that the undo
  // removes.
  list.RunAll();
  EXPECT_EQ(ProbeRecorded(), 5);
  EXPECT_TRUE(list.IsEmpty());
  // The destructor must not have been registered in the loose list instead of the current one.
  EXPECT_TRUE(ScriptAtExitList::Loose().IsEmpty());
  EXPECT_TRUE(Interpreter().Undo(1));
}

// The compiler keeps a failed input in its own list; the stack must not
// lose the input below it.
TEST_F(InterpTest, AFailedInputLeavesTheStackAsItWas) {
  // Named anew for every run: an undone extern "C" name cannot come back.
  static int run = 0;
  const std::string kept = "interp_kept_" + std::to_string(++run);
  ASSERT_TRUE(Interpreter().Load("extern \"C\" int " + kept + " = 5;"));
  const int inputs = Interpreter().GetNumInputs();
  // Fails while parsing.
  EXPECT_FALSE(Interpreter().Load("int interp_broken = ;"));
  // Parses, but interp_linked has no definition, so it fails later, when the initialiser needs the
  // symbol. Both kinds of failure must leave the input count unchanged.
  EXPECT_FALSE(
      Interpreter().Load("extern \"C\" int interp_linked(); "
                         "int interp_user = interp_linked();"));
  EXPECT_EQ(Interpreter().GetNumInputs(), inputs);
  // For a variable the symbol is its address, so the value can be read directly, but not after the
  // undo.
  auto* value = static_cast<int*>(Interpreter().FindSymbol(kept.c_str()));
  ASSERT_NE(value, nullptr);
  EXPECT_EQ(*value, 5);
  EXPECT_TRUE(Interpreter().Undo(1));
  // Shows that the undo removed the kept input and not a remnant of a failed one.
  EXPECT_EQ(Interpreter().FindSymbol(kept.c_str()), nullptr);
  EXPECT_FALSE(Interpreter().HasFunction("interp_none", "f"));
}

// The compiler names an input's module after its place in the list, which an
// undo frees; a later input in the same place must still link its
// initialisers.
TEST_F(InterpTest, InputsInTheSamePlaceAfterUndosLinkTheirInitialisers) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ProbeRecord(0);
    // Records round + 1, because 0 is the reset value and would not show that the first round's
    // initialiser ran.
    ASSERT_TRUE(Interpreter().Load("static int g_place_" + std::to_string(round) +
                                   " = (ProbeRecord(" + std::to_string(round + 1) + "), 0);"))
        << AllErrors();
    EXPECT_EQ(ProbeRecorded(), round + 1);
    EXPECT_TRUE(Interpreter().Undo(1));
  }
}

// The first script that allocates and is undone must leave the global
// allocation functions declared (the compiler cannot take them out again).
TEST_F(InterpTest, AnUndoneScriptThatAllocatedLeavesAllocationWorking) {
  const char* script =
      "struct Owned { virtual ~Owned() {} int v = 4; };\n"
      "static int Use() { Owned* o = new Owned; int v = o->v; delete o; return v; }";
  // The first round declares the allocation functions and undoes the script; the later rounds show
  // that new and delete still work after that.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(RunScript("return Use();", script), 4) << AllErrors();
  }
}

TEST_F(InterpTest, ErrorsNameTheFileAndLineOfTheLineDirective) {
  EXPECT_FALSE(
      Interpreter().Load("namespace _err1 {\n#line 1 \"base:/scripts/err.script\"\n"
                         "int a;\nint b;\nint c = ;\n}"));
  ASSERT_EQ(Errors().size(), 1u) << AllErrors();
  // rfind with position 0 matches at the start alone, so the message must begin with the file and
  // line.
  EXPECT_EQ(Errors()[0].rfind("base:/scripts/err.script:3:", 0), 0u) << Errors()[0];
}

TEST_F(InterpTest, LookupsFindFunctionsAndMethodsOfANamespace) {
  // Inherited is declared without a body. The input still loads because nothing calls it, and the
  // lookup must find it through the base class.
  ASSERT_TRUE(
      Interpreter().Load("namespace _look1 {\n"
                         "void OnThink() {}\n"
                         "struct Base { void Inherited(); };\n"
                         "struct Mine : Base { int Own() { return 1; } };\n"
                         "int variable;\n}\n"));
  struct LookupCase {
    const char* className;
    const char* name;
    bool found;
  };
  // A variable is not a function, and a function of the namespace is not a method of a class
  // inside it. Names with a space or parentheses must be answered with false.
  const LookupCase kLookupCases[] = {
      {nullptr, "OnThink", true}, {nullptr, "OnLoad", false},   {nullptr, "variable", false},
      {"Mine", "Own", true},      {"Mine", "Inherited", true},  {"Mine", "OnThink", false},
      {"Missing", "Own", false},  {nullptr, "On Think", false}, {"Mine", "Own()", false},
  };
  for (const LookupCase& c : kLookupCases) {
    SCOPED_TRACE(c.name);
    const bool found = c.className == nullptr
                           ? Interpreter().HasFunction("_look1", c.name)
                           : Interpreter().HasClassMethod("_look1", c.className, c.name);
    EXPECT_EQ(found, c.found);
  }
  EXPECT_FALSE(Interpreter().HasFunction("_look2", "OnThink"));
  EXPECT_TRUE(Interpreter().Undo(1));
  EXPECT_FALSE(Interpreter().HasFunction("_look1", "OnThink"));
}

// The API symbols are what the API inputs declare, in every variant the
// compiler may ask for.
TEST_F(InterpTest, TheApiSymbolsAreTheDeclaredNames) {
  struct SymbolCase {
    const char* symbol;
    bool api;
  };
  // In these mangled names C1 and C2 are the complete and base object constructors, D0 the
  // deleting destructor, and TV, TI and TS the virtual table, type information and its name. rand
  // is no API symbol although scripts can call it.
  const SymbolCase kSymbolCases[] = {
      {"_ZN10ProbeActorC1Ev", true},
      {"_ZN10ProbeActorC2Ev", true},
      {"_ZN10ProbeActorD0Ev", true},
      {"_ZNK10ProbeActor4KindEv", true},
      {"_ZTV10ProbeActor", true},
      {"_ZTI10ProbeActor", true},
      {"_ZTS10ProbeActor", true},
      {"_Z13ProbeDefaultsiii", true},
      {"_ZN9ProbeTemp5AliveEv", true},
      {"_ZN11ProbeDialogC1ERKS_", true},
      {"system", false},
      {"rand", false},
      {"_Z6BLRandv", false},
  };
  for (const SymbolCase& c : kSymbolCases) {
    SCOPED_TRACE(c.symbol);
    EXPECT_EQ(Interpreter().IsApiSymbol(c.symbol), c.api);
  }
}

// Needs no interpreter, so it does without the fixture.
TEST(ScriptIdentifier, OnlyCppIdentifiersPass) {
  struct IdentifierCase {
    const char* text;
    bool identifier;
  };
  const IdentifierCase kIdentifierCases[] = {
      {"OnThink", true}, {"_x1", true},  {"x_9Z", true},   {"9x", false},
      {"", false},       {"a b", false}, {"a-b", false},   {"\"); x(); (\"", false},
      {nullptr, false},  {"f()", false}, {"ns::f", false}, {"\xe4", false},
  };
  for (const IdentifierCase& c : kIdentifierCases) {
    // Streaming a null char pointer is undefined, so the null case gets a text of its own.
    SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(IsScriptIdentifier(c.text), c.identifier);
  }
}

}  // namespace
