// Executes arbitrary console command lines (typed at the console, in the
// start-up command line or in scripts) against the console variables, the
// aliases and a few harmless commands: echo, set, alias, cmdlist, one that
// fails and one that runs its argument as a nested command line. Nothing
// touches files: the log file has no path.
//
// Nothing may crash or leak, and afterwards the nesting depth must be back
// at 0 (a plain command runs), the console still holds 500 lines and at most
// 50 history entries.
//
// The registry bounds what one line may do: the statements it runs through
// aliases and nested lines, and the length its variables' values give it.
// The commands here keep each input quick all the same: at most 4 aliases
// of at most 256 characters, values without '$', and 2000 handler calls per
// input. Values may be longer than the registry takes, so that
// "set v $v$$v$" doubles a value up to the registry's refusal.
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/text/BLArgList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr int kMaxCalls = 2000;
constexpr int kMaxAliases = 4;
constexpr int kMaxValue = BLConsoleVarRegistry::kMaxValueLength + 64;
constexpr int kMaxAliasText = 256;

int g_calls = 0;
std::vector<std::string> g_aliasNames;

bool Budget() {
  return ++g_calls <= kMaxCalls;
}

class FuzzConsole : public BLConsole {
 public:
  void Refresh() override {}
  void SetInputText(const BLString& text) override { m_input = text; }
  BLString GetInputText() override { return m_input; }
  void ScrollUp(int numLines) override { SetScrollPos(GetScrollPos() - numLines); }
  void ScrollDown(int numLines) override { SetScrollPos(GetScrollPos() + numLines); }
  void Enable(bool enabled) override { SetEnabledFlag(enabled); }
  void Activate() override {}

 private:
  BLString m_input;
};

bool Echo(const BLString& args) {
  if (!Budget()) return false;
  BLGetConsole()->Print("%s", args);
  return true;
}

bool Set(const BLString& args) {
  if (!Budget() || args.Length() > kMaxValue || args.Find('$') >= 0) return false;
  BLConsoleVarRegistry::GetInstance()->Set(args);
  return true;
}

int NumAliases() {
  int count = 0;
  for (const std::string& name : g_aliasNames) {
    count += BLCommandRegistry::GetInstance()->FindAlias(name.c_str()) != nullptr;
  }
  return count;
}

bool Alias(const BLString& args) {
  if (!Budget() || args.Length() > kMaxAliasText) return false;
  const BLArgList list(args);
  if (list.GetCount() >= 2 &&
      BLCommandRegistry::GetInstance()->FindAlias(list.GetArg(0)) == nullptr) {
    if (NumAliases() >= kMaxAliases) return false;
    g_aliasNames.emplace_back(list.GetArg(0).GetText());
  }
  return BLCommandRegistry::GetInstance()->AliasCommand(args);
}

bool CmdList(const BLString&) {
  if (!Budget()) return false;
  BLCommandRegistry::GetInstance()->List();
  return true;
}

bool Fail(const BLString&) {
  return false;
}

bool Nest(const BLString& args) {
  if (!Budget()) return false;
  return BLCommandRegistry::GetInstance()->Execute(args);
}

bool Probe(const BLString&) {
  return true;
}

BLCommand g_echo("echo", Echo);
BLCommand g_set("set", Set);
BLCommand g_alias("alias", Alias);
BLCommand g_cmdlist("cmdlist", CmdList);
BLCommand g_fail("fail", Fail);
BLCommand g_nest("nest", Nest);
BLCommand g_probe("fuzz_probe", Probe);

BLConsoleVar g_number("fuzz_number", 1.5f, 0, nullptr);
BLConsoleVar g_flag("fuzz_flag", true, BLConsoleVar::kPersistent, nullptr);
BLConsoleVar g_word("fuzz_word", "echo", BLConsoleVar::kReadOnly, nullptr);

FuzzConsole* g_console = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  g_console = new FuzzConsole();
  BLSetConsole(g_console);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Lines reach the registry as zero-terminated text; a NUL ends one line
  // and starts the next.
  const std::string input(reinterpret_cast<const char*>(data), size);
  g_calls = 0;
  for (size_t start = 0; start <= input.size();) {
    size_t end = input.find('\0', start);
    if (end == std::string::npos) end = input.size();
    const std::string line = input.substr(start, end - start);
    BLCommandRegistry::GetInstance()->Execute(line.c_str());
    g_console->AddHistory(BLString(line.c_str()));
    start = end + 1;
  }

  Check(BLCommandRegistry::GetInstance()->Execute("fuzz_probe"));
  Check(g_console->GetLines().size() == static_cast<size_t>(BLConsole::kNumLines));
  Check(g_console->GetHistoryCount() <= BLConsole::kNumHistory);
  Check(std::strcmp(g_word.GetString(), "echo") == 0);  // read-only for "set"

  BLCommandRegistry::GetInstance()->ClearAliases();
  g_aliasNames.clear();
  BLConsoleVarRegistry::GetInstance()->DeleteAutoVars();
  s_debug.SetBool(false);
  g_number.SetFloat(1.5f);
  g_flag.SetBool(true);
  fs_logfile.SetString("logfile.txt");
  return 0;
}
