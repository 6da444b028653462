// The start-up, the per-frame pump and the shut-down of the base library, run
// whole: the lines they announce, what they set, the configuration file they
// write, and the ways the main loop ends.
#include "baselib/app/BLApp.h"
#include "baselib/app/BLScreen.h"
#include "baselib/app/BLScriptHost.h"
#include "baselib/console/BLBaseVars.h"
#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "baselib/crash/BLCrashHandler.h"
#include "baselib/files/BLFSDevices.h"
#include "baselib/files/BLFile.h"
#include "baselib/files/BLFileHost.h"
#include "baselib/files/BLFileSystem.h"
#include "baselib/system/UpdateChain.h"
#include "baselib/xml/XmlDocument.h"

#include "app/AppStartup.h"

#include "platform/Events.h"
#include "platform/MessageBox.h"
#include "platform/Session.h"
#include "platform/Window.h"
#include "platform_test/RequireEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class TestApplication : public BLApplication {
 public:
  void Run() override {}
};

std::vector<std::string>& Recorded() {
  static std::vector<std::string> lines;
  return lines;
}

void Record(const BLString& line) {
  Recorded().emplace_back(line.GetText());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The lines of text that begin with "Init " or "Destroy ", in order.
std::vector<std::string> Announcements(const std::vector<std::string>& lines) {
  std::vector<std::string> steps;
  for (const std::string& line : lines) {
    if (line.rfind("Init ", 0) == 0 || line.rfind("Destroy ", 0) == 0) steps.push_back(line);
  }
  return steps;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const std::vector<std::string> kStartupSteps = {"Init Filesystem...", "Init UpdateChain...",
                                                "Init Timer...", "Init Screen...",
                                                "Init Scriptscheduler..."};
const std::vector<std::string> kShutdownSteps = {"Destroy Scriptscheduler...", "Destroy Timer...",
                                                 "Destroy Console...", "Destroy Filesystem..."};

std::vector<std::string> Joined(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<std::string> kAllSteps = Joined(
    kStartupSteps, {"Destroy Scriptscheduler...", "Destroy Timer...", "Destroy Screen...",
                    "Destroy UpdateChain...", "Destroy Console...", "Destroy Filesystem..."});

// The start-up changes the working folder, takes the lock under
// XDG_RUNTIME_DIR, sets the base variables and, at its shut-down, empties
// the variable and command registries. The fixture points all of that at a
// folder of its own and puts everything back afterwards, so every test (and
// every other test of the binary) finds the program as it was.
class AppInit : public testing::Test {
 public:
  // Text arriving on the terminal console's input.
  void Type(const std::string& text) {
    ASSERT_EQ(write(input_[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

 protected:
  void SetUp() override {
    std::string pattern = testing::TempDir() + "tarvex_appinit_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = fs::path(pattern).lexically_normal().string();
    runtime_ = root_ + "/run";
    ASSERT_EQ(mkdir(runtime_.c_str(), 0700), 0);
    if (const char* old = getenv("XDG_RUNTIME_DIR")) oldRuntime_ = old;
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
    oldCwd_ = fs::current_path().string();

    BLConsoleVarRegistry::GetInstance()->ForEach([this](BLConsoleVar& var) {
      if ((var.GetFlags() & BLConsoleVar::kAutoVar) == 0) vars_.push_back({&var, var.GetString()});
    });
    for (const std::string& name : ActiveCommandNames()) {
      commands_.push_back(BLCommandRegistry::GetInstance()->FindActive(name.c_str()));
    }
    fs_logfile.SetString("logfile.txt");

    ASSERT_EQ(pipe(input_), 0);
    fcntl(input_[1], F_SETFL, O_NONBLOCK);
    terminalPath_ = root_ + "/terminal.txt";
    output_ = open(terminalPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(output_, 0);
    bl_app::SetProgramPathForTesting((root_ + "/apptest").c_str());
    bl_app::SetConsoleDescriptorsForTesting(input_[0], output_);

    Recorded().clear();
    BLGetStartupConsole()->SetOutputCallback(Record);
    BLLogFile::DestroyInstance();
    platform::IgnoreDesktopInput(true);
  }

  void TearDown() override {
    BLShutdown();
    UninstallCrashHandler();
    platform::IgnoreDesktopInput(false);
    BLGetStartupConsole()->SetOutputCallback(nullptr);
    bl_app::SetProgramPathForTesting(nullptr);
    bl_app::SetConsoleDescriptorsForTesting(0, 1);
    close(input_[0]);
    close(input_[1]);
    close(output_);

    // The variables get back what they held before the test, fs_execdir
    // among them: lines printed after it go where they went before it, not
    // into the test's removed folder or the working folder.
    RegisterAgain();
    for (const SavedVar& saved : vars_) saved.var->SetString(saved.value.c_str());
    BLConsoleVarRegistry::GetInstance()->DeleteAutoVars();
    BLLogFile::DestroyInstance();

    fs::current_path(oldCwd_);
    if (oldRuntime_) {
      setenv("XDG_RUNTIME_DIR", oldRuntime_->c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  // The shut-down empties the registries and static variables and commands
  // register only once: a test that starts the library again puts them back.
  void RegisterAgain() {
    for (const SavedVar& saved : vars_) BLConsoleVarRegistry::GetInstance()->Register(saved.var);
    for (BLCommand* command : commands_) BLCommandRegistry::GetInstance()->Register(command);
  }

  static std::vector<std::string> ActiveCommandNames() {
    BLLogConsole lister;
    static std::vector<std::string>* names = nullptr;
    std::vector<std::string> found;
    names = &found;
    lister.SetOutputCallback([](const BLString& line) {
      std::string name = line.GetText();
      while (!name.empty() && name.back() == '\n') name.pop_back();
      names->push_back(name);
    });
    BLSetConsole(&lister);
    BLCommandRegistry::GetInstance()->List();
    BLSetConsole(nullptr);
    return found;
  }

  std::string LogText() const { return ReadFile(root_ + "/logfile.txt"); }

  struct SavedVar {
    BLConsoleVar* var;
    std::string value;
  };

  std::string root_;
  std::string runtime_;
  std::string terminalPath_;
  std::optional<std::string> oldRuntime_;
  std::string oldCwd_;
  std::vector<SavedVar> vars_;
  std::vector<BLCommand*> commands_;
  int input_[2] = {-1, -1};
  int output_ = -1;
  TestApplication app_;
};

// First in the binary: the check forks, best before any window has
// started threads of its own.
TEST_F(AppInit, ASecondInstanceEndsAtOnceWithMinusOne) {
  platform::InstanceLock* first = platform::AcquireInstanceLock("apptest");
  ASSERT_NE(first, nullptr);
  EXPECT_EXIT(BLInit(&app_), testing::ExitedWithCode(255), "");
  platform::ReleaseInstanceLock(first);
  // It ended before it printed or logged a line.
  EXPECT_FALSE(fs::exists(root_ + "/logfile.txt"));
  EXPECT_EQ(ReadFile(terminalPath_), "");
}

TEST_F(AppInit, StartupAndShutdownAnnounceTheirStepsInOrder) {
  ASSERT_TRUE(BLInit(&app_));
  EXPECT_EQ(Announcements(Recorded()), kStartupSteps);
  BLShutdown();
  EXPECT_EQ(Announcements(Recorded()), kAllSteps);

  // Every announcement is logged too, in the same order, beside the program.
  EXPECT_EQ(Announcements(SplitLines(LogText())), kAllSteps);
  // The devices register in their order between the first two steps.
  const std::vector<std::string>& lines = Recorded();
  const auto at = [&lines](const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) - lines.begin();
  };
  EXPECT_LT(at("Init Filesystem..."), at("Registered FS device \"local\""));
  EXPECT_LT(at("Registered FS device \"local\""), at("Registered FS device \"base\""));
  EXPECT_LT(at("Registered FS device \"base\""), at("Registered FS device \"lang\""));
  EXPECT_LT(at("Registered FS device \"lang\""), at("Init UpdateChain..."));

  // The terminal console shows what was printed while it was the console.
  EXPECT_EQ(Announcements(SplitLines(ReadFile(terminalPath_))),
            (std::vector<std::string>{"Init UpdateChain...", "Init Timer...", "Init Screen...",
                                      "Init Scriptscheduler...", "Destroy Scriptscheduler...",
                                      "Destroy Timer...", "Destroy Screen...",
                                      "Destroy UpdateChain...", "Destroy Console..."}));
  EXPECT_EQ(BLGetConsole(), BLGetStartupConsole());
}

TEST_F(AppInit, StartupSetsTheRunAndTheFileSystem) {
  ASSERT_TRUE(BLInit(&app_));
  EXPECT_TRUE(BLUpdate());
  EXPECT_EQ(std::string(fs_execdir.GetString()), root_ + "/");
  EXPECT_STREQ(s_modulename.GetString(), "apptest");
  EXPECT_EQ(s_hinstance.GetInt(), static_cast<int>(getpid()));
  EXPECT_EQ(std::string(s_username.GetString()), platform::UserName());
  EXPECT_EQ(std::string(s_boxname.GetString()), platform::ComputerName());
  EXPECT_EQ(fs::current_path(), fs::path(root_));
  EXPECT_TRUE(fs::is_regular_file(runtime_ + "/apptest.lock"));
  EXPECT_NE(BLGetConsole(), BLGetStartupConsole());
  EXPECT_NE(BLGetScriptHost(), nullptr);

  BLFileSystem* files = BLFileSystem::GetInstance();
  ASSERT_NE(files->GetDevice("local"), nullptr);
  EXPECT_EQ(files->GetDefaultDevice(), files->GetDevice("local"));
  ASSERT_NE(files->GetDevice("base"), nullptr);
  ASSERT_NE(files->GetDevice("lang"), nullptr);
  const auto& mappings = files->GetDevice("base")->GetMappings();
  ASSERT_EQ(mappings.size(), 1u);
  EXPECT_STREQ(mappings[0]->prefix.GetText(), "");
  EXPECT_STREQ(mappings[0]->target.GetText(), "lang:");

  // The devices follow the variables: the program folder from the start,
  // and a changed language at the next call.
  fs::create_directories(root_ + "/base/lang/fr");
  std::ofstream(root_ + "/base/lang/fr/note.txt") << "fr";
  EXPECT_EQ(std::string(BLGetFileSettings().execDir.GetText()), root_ + "/");
  EXPECT_FALSE(files->Exists("lang:note.txt"));
  s_language.SetString("fr");
  EXPECT_TRUE(files->Exists("lang:note.txt"));
  EXPECT_TRUE(files->Exists("base:note.txt"));
  fs_basepath.SetString("elsewhere/");
  EXPECT_FALSE(files->Exists("base:note.txt"));
  s_debug.SetBool(true);
  EXPECT_TRUE(BLGetFileSettings().debug);
  s_debug.SetBool(false);
  fs_nomissingmsg.SetString(".quiet");
  EXPECT_STREQ(BLGetFileSettings().noMissingMsg.GetText(), ".quiet");
  fs_savepath.SetString("saves/");
  EXPECT_STREQ(BLGetFileSettings().savePath.GetText(), "saves/");
  fs_langpath.SetString("languages/");
  EXPECT_STREQ(BLGetFileSettings().langPath.GetText(), "languages/");
}

// The mod device is the game objects' (they make and delete it); the
// start-up only binds the variables it reads, so the test makes one itself.
TEST_F(AppInit, TheModVariablesNameTheModificationTheModDeviceServes) {
  ASSERT_TRUE(BLInit(&app_));
  EXPECT_STREQ(fs_modpath.GetString(), "mods/");
  EXPECT_EQ(fs_modpath.GetFlags(), BLConsoleVar::kReadOnly | BLConsoleVar::kPersistent);
  EXPECT_STREQ(tx_mod.GetString(), "");
  EXPECT_EQ(tx_mod.GetFlags(), BLConsoleVar::kReadOnly);
  EXPECT_STREQ(BLGetFileSettings().modPath.GetText(), "mods/");

  const auto put = [this](const std::string& relative, const std::string& bytes) {
    const fs::path path = root_ + "/" + relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  };
  const auto read = [](const char* url) -> std::string {
    BLFile* file = BLFileSystem::GetInstance()->Open(url, BLFM_READ, false);
    if (file == nullptr) return "<none>";
    std::string content(static_cast<size_t>(file->GetSize()), '\0');
    content.resize(static_cast<size_t>(std::max(file->Read(content.data(), file->GetSize()), 0)));
    BLFileSystem::GetInstance()->Close(file);
    return content;
  };
  put("base/t.txt", "base copy");
  put("base/only.txt", "base only");
  put("mods/demo/t.txt", "mod copy");
  put("base/s/both.xml", "b");
  put("base/s/base.xml", "b");
  put("mods/demo/s/BOTH.xml", "m");
  put("mods/demo/s/mod.xml", "m");
  BLFSDeviceMod mod;
  EXPECT_EQ(read("mod:t.txt"), "base copy") << "no modification active";

  BLConsoleVar* active = BLConsoleVarRegistry::GetInstance()->Find("tx_mod");
  ASSERT_EQ(active, &tx_mod);
  ASSERT_TRUE(active->SetString("demo"));
  EXPECT_EQ(read("mod:t.txt"), "mod copy");
  EXPECT_EQ(read("mod:only.txt"), "base only");

  BLFile* file = BLFileSystem::GetInstance()->Open("mod:a/b/c.txt", BLFM_WRITE);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("written", 7), 7);
  BLFileSystem::GetInstance()->Close(file);
  EXPECT_EQ(ReadFile(root_ + "/mods/demo/a/b/c.txt"), "written");
  EXPECT_FALSE(fs::exists(root_ + "/base/a"));

  std::vector<std::string> names;
  BLFSFind* find = BLFileSystem::GetInstance()->FindFirst("mod:s/*.xml");
  ASSERT_NE(find, nullptr);
  do names.push_back(find->GetName().GetText());
  while (BLFileSystem::GetInstance()->FindNext(find));
  BLFileSystem::GetInstance()->FindClose(find);
  EXPECT_EQ(names, (std::vector<std::string>{"BOTH.xml", "mod.xml", "base.xml"}));

  // The console may not choose the modification.
  EXPECT_TRUE(BLCommandRegistry::GetInstance()->Execute("set tx_mod x"));
  EXPECT_STREQ(tx_mod.GetString(), "demo");
  EXPECT_STREQ(BLGetFileSettings().mod.GetText(), "demo");
  EXPECT_NE(ReadFile(terminalPath_).find("?tx_mod is read only.\n"), std::string::npos);

  // The folder of all modifications follows its variable too.
  put("addons/demo/t.txt", "addon copy");
  ASSERT_TRUE(fs_modpath.SetString("addons/"));
  EXPECT_EQ(read("mod:t.txt"), "addon copy");
  ASSERT_TRUE(tx_mod.SetString(""));
  EXPECT_EQ(read("mod:t.txt"), "base copy");
}

// The terminal console's output into a pipe whose reader has gone: the
// writes fail, and the program goes on to its ordinary end.
TEST_F(AppInit, AWriteToAClosedPipeFailsInsteadOfEndingTheProgram) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGPIPE, &byDefault, &before), 0);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  close(pipeFds[0]);
  bl_app::SetConsoleDescriptorsForTesting(input_[0], pipeFds[1]);

  ASSERT_TRUE(BLInit(&app_));
  struct sigaction now {};
  ASSERT_EQ(sigaction(SIGPIPE, nullptr, &now), 0);
  // Checked before anything is written: with the default the test process
  // would end at the first line.
  ASSERT_EQ(now.sa_handler, SIG_IGN);
  BLGetConsole()->Print("nobody reads this");
  Type("echo nor this\n");
  EXPECT_TRUE(BLUpdate());
  errno = 0;
  EXPECT_EQ(write(pipeFds[1], "x", 1), -1);
  EXPECT_EQ(errno, EPIPE);
  Type("quit\n");
  EXPECT_FALSE(BLUpdate());
  BLShutdown();
  // The log beside the program has every line, the last one included.
  EXPECT_NE(LogText().find("Destroy Filesystem...\n"), std::string::npos);
  close(pipeFds[1]);
  sigaction(SIGPIPE, &before, nullptr);
}

TEST_F(AppInit, StartupOpensTheMainWindowTitledWithTheAppName) {
  REQUIRE_ENVIRONMENT(platform::HasDisplay(), "no display opens");
  ASSERT_TRUE(BLInit(&app_));
  BLScreen* screen = BLScreen::Existing();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->GetWindow(), nullptr);
  EXPECT_STREQ(platform::GetWindowTitle(screen->GetWindow()), "Unnamed");
  EXPECT_NE(s_hwnd.GetInt(), 0);
  BLShutdown();
  EXPECT_EQ(BLScreen::Existing(), nullptr);
  EXPECT_EQ(s_hwnd.GetInt(), 0);
}

TEST_F(AppInit, ASecondInitAnswersFalseAndRepeatsNothing) {
  ASSERT_TRUE(BLInit(&app_));
  const size_t numLines = Recorded().size();
  EXPECT_FALSE(BLInit(&app_));
  BLQuit();
  EXPECT_FALSE(BLInit(&app_)) << "quitting does not shut the library down";
  EXPECT_EQ(Recorded().size(), numLines);
  BLShutdown();
  BLShutdown();  // a second shut-down finds nothing to do
  EXPECT_EQ(Announcements(Recorded()), kAllSteps);
}

TEST_F(AppInit, WithoutAPlaceForTheLockTheProgramRunsAndSaysSo) {
  // Neither the runtime folder (open to others) nor the fallback (a link)
  // can hold the lock.
  ASSERT_EQ(chmod(runtime_.c_str(), 0755), 0);
  const std::string tmp = root_ + "/tmp";
  ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
  ASSERT_EQ(symlink(root_.c_str(), (tmp + "/tarvex-" + std::to_string(geteuid())).c_str()), 0);
  std::optional<std::string> oldTmp;
  if (const char* old = getenv("TMPDIR")) oldTmp = old;
  setenv("TMPDIR", tmp.c_str(), 1);
  const bool started = BLInit(&app_);
  if (oldTmp) {
    setenv("TMPDIR", oldTmp->c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  ASSERT_TRUE(started);
  const std::vector<std::string>& lines = Recorded();
  EXPECT_NE(
      std::find(lines.begin(), lines.end(), "!Could not take the single-instance lock of apptest"),
      lines.end());
  EXPECT_EQ(Announcements(lines), kStartupSteps);
  EXPECT_FALSE(fs::exists(root_ + "/apptest.lock"));
}

TEST_F(AppInit, ShutdownWritesOnlyThePersistentVariables) {
  ASSERT_TRUE(BLInit(&app_));
  s_language.SetString("fr");
  BLConsoleVarRegistry::GetInstance()->Set("tx_madeatruntime 5");
  ASSERT_NE(BLConsoleVarRegistry::GetInstance()->Find("tx_madeatruntime"), nullptr);
  std::set<std::string> persistent;
  BLConsoleVarRegistry::GetInstance()->ForEach([&persistent](BLConsoleVar& var) {
    if ((var.GetFlags() & BLConsoleVar::kPersistent) != 0)
      persistent.insert(var.GetName().GetText());
  });
  BLShutdown();

  XmlDocument config;
  ASSERT_TRUE(config.LoadFile((root_ + "/apptest.cfg").c_str()));
  std::map<std::string, std::string> saved;
  const XmlElement* root = config.FirstChildElement("config");
  ASSERT_NE(root, nullptr);
  for (const XmlElement* var = root->FirstChildElement("var"); var != nullptr;
       var = var->NextSiblingElement("var")) {
    saved[XmlString(var->Attribute("name")).ToNarrow().GetText()] =
        XmlString(var->Attribute("value")).ToNarrow().GetText();
  }
  std::set<std::string> names;
  for (const auto& entry : saved) names.insert(entry.first);
  EXPECT_EQ(names, persistent);
  for (const char* name :
       {"s_language", "s_debug", "fs_basepath", "fs_logfile", "s_startupconsole", "fs_modpath"}) {
    EXPECT_EQ(names.count(name), 1u) << name;
  }
  for (const char* name :
       {"fs_execdir", "s_modulename", "s_username", "s_appname", "tx_madeatruntime", "tx_mod"}) {
    EXPECT_EQ(names.count(name), 0u) << name;
  }
  EXPECT_EQ(saved["s_language"], "fr");
  EXPECT_EQ(saved["s_startupconsole"], "1");
}

TEST_F(AppInit, AConfigurationThatCannotBeWrittenIsReported) {
  // A folder in the file's place: the write cannot replace it.
  ASSERT_TRUE(fs::create_directory(root_ + "/apptest.cfg"));
  ASSERT_TRUE(BLInit(&app_));
  BLShutdown();
  const std::string line = "?Could not save the configuration to " + root_ + "/apptest.cfg";
  const std::vector<std::string>& lines = Recorded();
  EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end());
  EXPECT_NE(LogText().find(line + "\n"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(root_ + "/apptest.cfg"));
}

TEST_F(AppInit, StartupReadsTheConfigurationBesideTheProgram) {
  std::ofstream(root_ + "/apptest.cfg") << "<?xml version=\"1.0\" ?>\n<config>\n"
                                           "<var name=\"s_language\" value=\"en\" />\n"
                                           "<var name=\"fs_logfile\" value=\"run.log\" />\n"
                                           "<var name=\"s_modulename\" value=\"other\" />\n"
                                           "</config>\n";
  ASSERT_TRUE(BLInit(&app_));
  EXPECT_STREQ(s_language.GetString(), "en");
  EXPECT_STREQ(BLGetFileSettings().language.GetText(), "en");
  EXPECT_STREQ(s_modulename.GetString(), "apptest") << "the file does not rename the program";
  BLShutdown();
  // From the configuration on, the log goes to the configured file.
  const std::vector<std::string> logged = Announcements(SplitLines(ReadFile(root_ + "/run.log")));
  ASSERT_FALSE(logged.empty());
  EXPECT_EQ(logged.back(), "Destroy Filesystem...");
}

TEST_F(AppInit, WithoutTheStartupConsoleTheTerminalStaysQuiet) {
  s_startupconsole.SetBool(false);
  ASSERT_TRUE(BLInit(&app_));
  Type("quit\n");
  EXPECT_TRUE(BLUpdate()) << "nothing reads the terminal";
  BLShutdown();
  EXPECT_EQ(ReadFile(terminalPath_), "");
  EXPECT_EQ(Announcements(SplitLines(LogText())), kAllSteps);
}

int g_numChainRuns = 0;
int CountRun() {
  ++g_numChainRuns;
  return 0;
}
int EndLoop() {
  return 1;
}

TEST_F(AppInit, TheMainLoopEndsOnQuitAQuitMessageACommandAndAnUpdateCallback) {
  struct Case {
    const char* name;
    void (*end)(AppInit* test);
    bool chainRuns;  // in the frame that ends the loop
  };
  const Case cases[] = {
      {"BLQuit", [](AppInit*) { BLQuit(); }, true},
      {"quit message", [](AppInit*) { platform::PostQuitMessage(0); }, false},
      {"quit typed at the terminal", [](AppInit* test) { test->Type("quit\n"); }, true},
      {"update callback returning 1", [](AppInit*) { UpdateChain::GetInstance()->Add(EndLoop); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(BLInit(&app_));
    UpdateChain::GetInstance()->Add(CountRun);
    EXPECT_TRUE(BLUpdate());
    EXPECT_TRUE(BLUpdate());
    g_numChainRuns = 0;
    c.end(this);
    EXPECT_FALSE(BLUpdate());
    EXPECT_EQ(g_numChainRuns, c.chainRuns ? 1 : 0);
    BLShutdown();
    RegisterAgain();
  }
  EXPECT_NE(ReadFile(terminalPath_).find(">quit\n"), std::string::npos);
}

}  // namespace
