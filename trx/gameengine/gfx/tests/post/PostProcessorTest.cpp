/*
 * Checks the PostProcessor base class on its own, then the manager that registers, activates and
 * drives processors, and last the console command on top of it. A recording processor writes each
 * call it gets into a list owned by the test, and the fixture's console keeps each printed line
 * with a flag for logged ones. Tests usually clear these records after their set-up and compare
 * whole lists, so a wrong order or an extra call fails as well as a missing one. Processors the
 * manager has accepted belong to it and are deleted by it; those refused or never registered stay
 * with the test.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/post/PostProcessor.h"
#include "post/PostFixture.h"

namespace {

// A processor that writes down every call it gets.
class RecordingProcessor : public PostProcessor {
 public:
  // The list may be null when a test does not care about the calls. Otherwise it has to outlive
  // the processor, because the destructor writes to it too.
  RecordingProcessor(const char* name, std::vector<std::string>* calls, const char* url = "")
      : PostProcessor(name, url), m_calls(calls) {}
  // The base part still exists while this body runs, so Note can use GetName.
  ~RecordingProcessor() override { Note("delete"); }

  // Runs within Initialize, the only time when SetVariable may add a name. The mixed case of
  // "Colour" lets tests see that lookups ignore case while listings keep the spelling declared
  // here.
  void DefineVariables() override {
    SetVariable("speed", "1");
    SetVariable("Colour", "red");
  }
  bool OnLoad() override {
    // Noted before the result is returned, so a failed load leaves its entry as well.
    Note("load");
    return loads;
  }
  void OnUnload() override { Note("unload"); }
  void OnActivate() override { Note("activate"); }
  void OnDeactivate() override { Note("deactivate"); }
  void PreRender() override { Note("pre"); }
  void PostRender() override { Note("post"); }
  // Records the name as the caller spelled it, not as it was declared.
  void OnVariableChanged(const char* name) override { Note(std::string("changed ") + name); }

  // Set to false to make the next OnLoad fail. A test may change it between two activations of the
  // same object.
  bool loads = true;

 private:
  // An entry is the processor's name and the event, such as "Alpha load", so one list can show the
  // order of calls across two processors.
  void Note(const std::string& what) {
    if (m_calls) m_calls->push_back(GetName().GetText() + std::string(" ") + what);
  }
  // Not owned; null switches recording off.
  std::vector<std::string>* m_calls;
};

// The tests of this suite keep their processors on the stack and never register them, so the base
// class is seen without the manager's part.
class PostProcessors : public post_test::PostTest {};

TEST_F(PostProcessors, VariablesAreDeclaredOnlyWhileDefiningAndNamesIgnoreCase) {
  std::vector<std::string> calls;
  RecordingProcessor p("Rec", &calls);
  // Until Initialize has run the processor has no variables.
  p.Initialize();
  EXPECT_EQ(p.GetVariable("SPEED").GetText(), std::string("1"));
  EXPECT_EQ(p.GetVariable("colour").GetText(), std::string("red"));
  // An unknown name reads as the text "null" rather than as an empty one, and no line is printed
  // for it.
  EXPECT_EQ(p.GetVariable("nothing").GetText(), std::string("null"));
  EXPECT_TRUE(calls.empty()) << "declaring calls no OnVariableChanged";

  // The number is stored as the text "7", and the one change is reported with the spelling used
  // here, "Speed".
  p.SetVariable("Speed", 7);
  EXPECT_EQ(p.GetVariable("speed").GetText(), std::string("7"));
  EXPECT_EQ(calls, std::vector<std::string>{"Rec changed Speed"});
  EXPECT_EQ(p.GetInt("speed"), 7);

  // After Initialize a new name is refused with a warning instead of being added, and the refusal
  // calls no OnVariableChanged.
  p.SetVariable("added", "1");
  EXPECT_FALSE(p.HasVariable("added"));
  EXPECT_EQ(console.Logged("!VPostProcessor::SetVariable(): unrecognized variable 'added'"), 1);
  // The texts read as atoi and atof read them.
  p.SetVariable("colour", "12abc");
  EXPECT_EQ(p.GetInt("colour"), 12);
  EXPECT_EQ(p.GetInt("nothing"), 0);
  EXPECT_EQ(p.GetFloat("nothing"), 0.0f);
}

TEST_F(PostProcessors, AFloatIsStoredAsTheShortestTextThatReadsBackTheSame) {
  struct Case {
    float value;
    const char* text;  // null: only the round trip is checked
  };
  // The text must be no longer than needed: 0.1f is stored as "0.1", not as the digits of its
  // exact binary value. Where the text is null the number of digits is left open and only the
  // exact round trip counts.
  const Case kCases[] = {
      {0.1f, "0.1"},
      {0.05f, "0.05"},
      {1.0f, "1"},
      {-2.5f, "-2.5"},
      {1.0f / 3, nullptr},
      {FLT_MAX, nullptr},
      {FLT_MIN, nullptr},
      {1e-45f, nullptr},  // the smallest denormal
      {16777216.0f, "16777216"},
      {0.3f, "0.3"},
      // The shortest text of these two, "7.038531e-26", reads back through a
      // double (atof) as the neighbouring float: one digit more is needed.
      {std::strtof("7.038531e-26", nullptr), "7.0385307e-26"},
      {std::strtof("-7.038531e-26", nullptr), "-7.0385307e-26"},
  };
  RecordingProcessor p("Rec", nullptr);
  p.Initialize();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.value);
    p.SetVariable("speed", c.value);
    // Compared exactly, without a tolerance: a float may not change by being stored as text and
    // read back.
    EXPECT_EQ(p.GetFloat("speed"), c.value);
    if (c.text) {
      EXPECT_EQ(p.GetVariable("speed").GetText(), std::string(c.text));
    }
  }
}

TEST_F(PostProcessors, PrintConfigurationListsTheVariablesInNameOrder) {
  RecordingProcessor p("Rec", nullptr);
  p.Initialize();
  // Initialize has printed its own lines by now. They must go, because the whole console is
  // compared below.
  console.Clear();
  p.PrintConfiguration();
  // Colour comes first although speed was declared first: the listing is sorted by name.
  const std::vector<std::string> expected = {"postprocessor: configuration of processor 'Rec'",
                                             " - Colour = red", " - speed = 1"};
  EXPECT_EQ(console.Texts(), expected);
  for (const post_test::Line& line : console.lines) EXPECT_TRUE(line.logged) << line.text;
}

TEST_F(PostProcessors, AFailedLoadIsUnloadedAgainAndLeavesTheProcessorInactive) {
  std::vector<std::string> calls;
  RecordingProcessor p("Rec", &calls);
  p.Initialize();
  p.loads = false;
  EXPECT_FALSE(p.Activate());
  EXPECT_FALSE(p.IsActive());
  // OnUnload runs even though OnLoad failed, so a processor can leave the release of half-loaded
  // things to it. It must therefore cope with things that were never loaded. OnActivate is not
  // reached.
  EXPECT_EQ(calls, (std::vector<std::string>{"Rec load", "Rec unload"}));
  calls.clear();
  // A failed load is not final: the same object can be activated again and then runs through the
  // full sequence, with OnUnload last.
  p.loads = true;
  EXPECT_TRUE(p.Activate());
  EXPECT_TRUE(p.IsActive());
  p.Deactivate();
  EXPECT_FALSE(p.IsActive());
  EXPECT_EQ(calls,
            (std::vector<std::string>{"Rec load", "Rec activate", "Rec deactivate", "Rec unload"}));
}

// The configuration file of a processor, read at Initialize.
TEST_F(PostProcessors, TheConfigurationFileOverridesDeclaredDefaultsAndReportsWhatItSkips) {
  // The "base:" prefix stands for the folder that WriteBase writes to, so this is the file written
  // further down.
  const std::string url = "base:PostProcessors/Rec/rec.xml";
  // The first word of a line tells how bad things are: "!" goes with a warning after which reading
  // continues, "?" with an error that leaves every default in place.
  struct Case {
    const char* what;
    std::string file;  // empty: no file
    const char* speed;
    const char* colour;
    std::vector<std::string> lines;  // after "Initializing post processor 'Rec'"
  };
  const std::string parsing = " * Parsing '" + url + "'";
  // Version 1 is the current one. An older file is applied with a warning, a newer one or one
  // without a version is not applied at all. Bad elements cost only themselves: of the five in the
  // last case just the colour takes effect, and speed stays 1 because one element lacks its value
  // and the other is no variable. The damaged file gives no parsing line, as it is already refused
  // when it is opened.
  const std::vector<Case> kCases = {
      {"no file", "", "1", "red", {" * Skipping config file"}},
      {"current version",
       Config(1, "<variable name=\"SPEED\" value=\"4\"/><variable name=\"colour\" value=\"\"/>"),
       "4",
       "",
       {parsing}},
      {"outdated version is applied",
       Config(0, "<variable name=\"speed\" value=\"3\"/>"),
       "3",
       "red",
       {parsing,
        "!PostProcessor::Initialize(): '" + url + "' has outdated version '0' should be '1'"}},
      {"newer version leaves the defaults",
       Config(2, "<variable name=\"speed\" value=\"3\"/>"),
       "1",
       "red",
       {parsing,
        "?PostProcessor::Initialize(): '" + url + "' has invalid version '2' should be '1'"}},
      {"no version",
       "<postprocessor><variable name=\"speed\" value=\"3\"/></postprocessor>",
       "1",
       "red",
       {parsing,
        "?PostProcessor::Initialize(): missing 'version' attribute of 'postprocessor' "
        "tag in '" +
            url + "'"}},
      {"no root",
       "<config version=\"1\"><variable name=\"speed\" value=\"3\"/></config>",
       "1",
       "red",
       {parsing, "?PostProcessor::Initialize(): missing 'postprocessor' tag in '" + url + "'"}},
      {"damaged",
       "<postprocessor version=\"1\"><variable",
       "1",
       "red",
       {"?PostProcessor::Initialize(): config file '" + url + "' not found"}},
      {"each bad element is skipped alone",
       Config(1,
              "<variable value=\"9\"/>"
              "<variable name=\"speed\"/>"
              "<variable name=\"size\" value=\"2\"/>"
              "<option name=\"speed\" value=\"8\"/>"
              "<variable name=\"colour\" value=\"blue\"/>"),
       "1",
       "blue",
       {parsing,
        "!PostProcessor::Initialize(): missing 'name' attribute of 'variable' tag in '" + url + "'",
        "!PostProcessor::Initialize(): missing 'value' attribute of 'variable'(speed) tag in '" +
            url + "'",
        "!PostProcessor::Initialize(): unrecognized variable 'size' in '" + url + "'",
        "!PostProcessor::Initialize(): unrecognized 'option' tag in '" + url + "'"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Clears away the file of the case before. If there is none, remove just returns false.
    std::filesystem::remove(base.Root() + "/base/PostProcessors/Rec/rec.xml");
    if (!c.file.empty()) WriteBase("PostProcessors/Rec/rec.xml", c.file);
    std::vector<std::string> calls;
    // A new processor per case starts from the declared defaults, so no value carries over from
    // the file before.
    RecordingProcessor p("Rec", &calls, url.c_str());
    console.Clear();
    p.Initialize();
    EXPECT_EQ(p.GetVariable("speed").GetText(), std::string(c.speed));
    EXPECT_EQ(p.GetVariable("colour").GetText(), std::string(c.colour));
    EXPECT_FALSE(p.HasVariable("size"));
    std::vector<std::string> expected = {"Initializing post processor 'Rec'"};
    // The opening line is common to all cases; what follows must match in order and number, so an
    // unexpected message fails too.
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(console.Texts(), expected);
    for (const post_test::Line& line : console.lines) EXPECT_TRUE(line.logged) << line.text;
    EXPECT_EQ(calls, std::vector<std::string>{}) << "a configured value is no change";
  }
}

class PPManager : public post_test::PostTest {
 protected:
  // A manager with two recording processors beside the built-in ones.
  void Register() {
    // Once registered, the objects belong to the manager, and a and b are only for looking at
    // them. The first call of Manager() also creates the built-in processors, whose lines are
    // cleared at the end. A failed ASSERT in here leaves only this helper, not the test that
    // called it.
    a = new RecordingProcessor("Alpha", &calls);
    b = new RecordingProcessor("Beta", &calls);
    ASSERT_TRUE(Manager().RegisterProcessor(a));
    ASSERT_TRUE(Manager().RegisterProcessor(b));
    console.Clear();
  }
  // Has to live until the manager is gone, since deleting the processors adds entries. As a
  // fixture member it outlasts TearDown, which destroys the manager.
  std::vector<std::string> calls;
  // Dangling once the processor is unregistered or the manager is destroyed.
  RecordingProcessor* a = nullptr;
  RecordingProcessor* b = nullptr;
};

TEST_F(PPManager, RegistersTheBuiltInProcessorsInOrderAndInitializesEach) {
  // Asking for the instance creates it, and that alone registers and initializes the built-in
  // processors.
  Manager();
  std::vector<std::string> initialized;
  // Finding the word at position 0 means that the line begins with it. This skips the lines about
  // configuration files in between.
  for (const post_test::Line& line : console.lines)
    if (line.text.rfind("Initializing", 0) == 0) initialized.push_back(line.text);
  const std::vector<std::string> expected = {"Initializing post processor 'PerceptionCore'",
                                             "Initializing post processor 'MotionBlur'",
                                             "Initializing post processor 'Nightvision'"};
  EXPECT_EQ(initialized, expected);
  for (const char* name : {"perceptioncore", "MOTIONBLUR", "Nightvision"})
    EXPECT_NE(Manager().FindProcessor(name), nullptr) << name;
  EXPECT_FALSE(Manager().IsActive());
}

TEST_F(PPManager, RegistrationRefusesNullAndASecondProcessorOfTheSameName) {
  Register();
  EXPECT_FALSE(Manager().RegisterProcessor(nullptr));
  // Lives on the stack, so the refusal must leave it with the caller. Had the manager kept it, it
  // would delete it at shut-down.
  RecordingProcessor twin("ALPHA", nullptr);
  EXPECT_FALSE(Manager().RegisterProcessor(&twin));
  EXPECT_EQ(console.Logged(
                "?PostProcessorManager::RegisterProcessor(): Processor 'ALPHA' already registered"),
            1);
  EXPECT_EQ(Manager().FindProcessor("alpha"), a);
  EXPECT_FALSE(twin.HasVariable("speed")) << "a refused processor is not initialized";
}

TEST_F(PPManager, ActivatingAnotherProcessorDeactivatesTheFirstBeforeLoadingTheSecond) {
  Register();
  ASSERT_TRUE(Manager().ActivateProcessor("alpha"));
  // Drops Alpha's own load and activation, leaving just the calls caused by the switch.
  calls.clear();
  ASSERT_TRUE(Manager().ActivateProcessor("Beta"));
  // Alpha has released everything before Beta loads, so two processors never hold their bitmaps
  // and masks at the same time.
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha deactivate", "Alpha unload", "Beta load",
                                             "Beta activate"}));
  EXPECT_EQ(Manager().GetActiveProcessor(), b);
  EXPECT_FALSE(a->IsActive());

  // A second that does not load leaves none active.
  calls.clear();
  // Beta is already unloaded when Alpha's load fails. The manager does not go back to it but ends
  // with none active.
  a->loads = false;
  EXPECT_FALSE(Manager().ActivateProcessor("Alpha"));
  EXPECT_EQ(calls, (std::vector<std::string>{"Beta deactivate", "Beta unload", "Alpha load",
                                             "Alpha unload"}));
  EXPECT_FALSE(Manager().IsActive());
  EXPECT_EQ(Manager().GetActiveProcessor(), nullptr);
}

TEST_F(PPManager, ActivatingTheActiveProcessorWarnsAndChangesNothing) {
  Register();
  ASSERT_TRUE(Manager().ActivateProcessor("Alpha"));
  calls.clear();
  // Asking for what is already so counts as success, with a warning. The warning names the
  // processor as registered, 'Alpha', not as typed here.
  EXPECT_TRUE(Manager().ActivateProcessor("ALPHA"));
  EXPECT_EQ(console.Logged(
                "!PostProcessorManager::ActivateProcessor(): processor 'Alpha' already active"),
            1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Manager().GetActiveProcessor(), a);
}

TEST_F(PPManager, UnknownNamesAndAMissingActiveProcessorAreReported) {
  Register();
  EXPECT_FALSE(Manager().ActivateProcessor("Gamma"));
  EXPECT_EQ(console.Logged("?PostProcessorManager::ActivateProcessor(): unknown processor 'Gamma'"),
            1);
  Manager().DeactivateProcessor();
  EXPECT_EQ(console.Logged("!PostProcessorManager::DeactivateProcessor(): no active processor"), 1);
  Manager().UnregisterProcessor("Gamma");
  RecordingProcessor stranger("Alpha", nullptr);  // the name is known, the object is not
  // Unregistering by pointer has to compare the object and not its name; otherwise the registered
  // Alpha would be deleted in place of this one.
  Manager().UnregisterProcessor(&stranger);
  EXPECT_EQ(
      console.Logged("?PostProcessorManager::UnregisterProcessor(): Unknown processor 'Gamma'"), 1);
  EXPECT_EQ(
      console.Logged("?PostProcessorManager::UnregisterProcessor(): Unknown processor 'Alpha'"), 1);
  EXPECT_EQ(Manager().FindProcessor("Alpha"), a);
  // The missing processor is reported before the variable's name is looked at.
  EXPECT_TRUE(Manager().SetActiveVariable("speed", "2") == false);
  EXPECT_EQ(console.Logged("?postprocessor: no active processor"), 1);
}

TEST_F(PPManager, UnregisteringTheActiveProcessorDeactivatesAndDeletesIt) {
  Register();
  ASSERT_TRUE(Manager().ActivateProcessor("Alpha"));
  calls.clear();
  // The processor is let go in full before it is deleted, because its OnDeactivate and OnUnload
  // could not run afterwards. From here on the member a must not be used.
  Manager().UnregisterProcessor("alpha");
  EXPECT_EQ(calls, (std::vector<std::string>{"Alpha deactivate", "Alpha unload", "Alpha delete"}));
  EXPECT_FALSE(Manager().IsActive());
  EXPECT_EQ(Manager().FindProcessor("Alpha"), nullptr);
}

TEST_F(PPManager, DrivesOnlyTheActiveProcessorEachFrame) {
  Register();
  // With none active both calls do nothing, so a frame loop may make them without asking first.
  Manager().PreRender();
  Manager().PostRender();
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(Manager().ActivateProcessor("Beta"));
  calls.clear();
  Manager().PreRender();
  Manager().PostRender();
  EXPECT_EQ(calls, (std::vector<std::string>{"Beta pre", "Beta post"}));
}

TEST_F(PPManager, DestructionDeactivatesTheActiveProcessorThenDeletesEveryProcessor) {
  Register();
  ASSERT_TRUE(Manager().ActivateProcessor("Beta"));
  calls.clear();
  // The active processor is deactivated before any is deleted. The built-in ones go as well but
  // write nothing to this list. TearDown destroys the instance once more, so a second call without
  // an instance has to be harmless.
  PostProcessorManager::DestroyInstance();
  EXPECT_EQ(calls, (std::vector<std::string>{"Beta deactivate", "Beta unload", "Alpha delete",
                                             "Beta delete"}));
  EXPECT_EQ(PostProcessorManager::Existing(), nullptr);
  EXPECT_TRUE(BLSingletonOf<PostProcessorManager>::WasDestroyed());
}

TEST_F(PPManager, SetActiveVariableSetsAVariableTheActiveProcessorHas) {
  Register();
  ASSERT_TRUE(Manager().ActivateProcessor("Alpha"));
  calls.clear();
  // The manager turns an unknown name down itself, so the processor is not called: the list at the
  // end holds only the change of SPEED.
  EXPECT_FALSE(Manager().SetActiveVariable("size", "2"));
  EXPECT_EQ(console.Logged("?postprocessor: unknown variable 'size'"), 1);
  EXPECT_TRUE(Manager().SetActiveVariable("SPEED", "2"));
  EXPECT_EQ(console.Logged("postprocessor: setting variable 'SPEED' of processor 'Alpha' to '2'"),
            1);
  EXPECT_EQ(a->GetInt("speed"), 2);
  EXPECT_EQ(calls, std::vector<std::string>{"Alpha changed SPEED"});
}

// The console command. Lines of the command itself go to the console only;
// the manager's and the processors' go to the log too.
TEST_F(PPManager, TheCommandAnswersEachFormOfItsArguments) {
  const std::vector<std::string> usage = {"usage: postprocessor [command] [arg1] [arg2] ...",
                                          " type 'postprocessor help' for more help"};
  // Takes its list by value, so it can append the two usage lines and return the result without
  // touching the caller's.
  auto with = [&](std::vector<std::string> first) {
    first.insert(first.end(), usage.begin(), usage.end());
    return first;
  };
  struct Case {
    const char* line;
    bool result;
    std::vector<std::string> printed;
  };
  // No processor is active in any of these cases. A wrong number of arguments is answered with the
  // usage lines, but a plain "set" only with the missing processor. "deactivate" still returns
  // true: the manager's warning about it is logged and so is not among the lines compared. The
  // command word is read without regard to case.
  const std::vector<Case> kCases = {
      {"postprocessor", false, usage},
      {"postprocessor set", false, {"?postprocessor: no active processor"}},
      {"postprocessor set speed", false, with({"?postprocessor: bad argument count"})},
      {"postprocessor set speed 1 2", false, with({"?postprocessor: bad argument count"})},
      {"postprocessor activate", false, with({"postprocessor: bad argument count"})},
      {"postprocessor activate a b", false, with({"postprocessor: bad argument count"})},
      {"postprocessor frob", false, with({"?postprocessor: unknown command 'frob'"})},
      {"postprocessor deactivate", true, {"postprocessor: deactivating active processor"}},
      {"postprocessor HELP",
       true,
       {"usage: postprocessor [command] [arg1] [arg2] ...",
        "the following commands are available:", "   help            = prints command list",
        "   list            = lists available processors",
        "   activate [name] = activate processor [name]",
        "   deactivate      = deactivates the current active processor",
        "   set [var] [val] = set the variable [var] of the active",
        "                     processor to [val]. if no arguments given",
        "                     it prints the active processors configuration"}},
  };
  Register();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.line);
    console.Clear();
    EXPECT_EQ(Run(c.line), c.result);
    std::vector<std::string> printed;
    // Keeps just the command's own lines, leaving out those that also went to the log.
    for (const post_test::Line& line : console.lines)
      if (!line.logged) printed.push_back(line.text);
    EXPECT_EQ(printed, c.printed);
  }
}

TEST_F(PPManager, TheCommandListsActivatesAndSetsThroughTheManager) {
  Register();
  EXPECT_TRUE(Run("postprocessor activate beta"));
  // The command repeats the name as typed, while the lookup ignores case and finds Beta.
  EXPECT_EQ(console.Printed("postprocessor: activating processor 'beta'"), 1);
  EXPECT_EQ(Manager().GetActiveProcessor(), b);

  console.Clear();
  EXPECT_TRUE(Run("postprocessor list"));
  // Sorted by name and not by order of registration, with "+" in front of the active processor and
  // "-" before the others.
  const std::vector<std::string> listed = {"postprocessor: available processors",
                                           " - Alpha",
                                           " + Beta",
                                           " - MotionBlur",
                                           " - Nightvision",
                                           " - PerceptionCore"};
  EXPECT_EQ(console.Texts(), listed);
  for (const post_test::Line& line : console.lines) EXPECT_TRUE(line.logged) << line.text;

  console.Clear();
  EXPECT_TRUE(Run("postprocessor set colour blue"));
  EXPECT_EQ(b->GetVariable("colour").GetText(), std::string("blue"));
  // The command returns what the manager answers, so an unknown variable makes it fail even with a
  // processor active.
  EXPECT_FALSE(Run("postprocessor set size 1"));
  EXPECT_EQ(console.Logged("?postprocessor: unknown variable 'size'"), 1);

  console.Clear();
  // Without arguments "set" prints the configuration instead of changing it. Colour appears as it
  // was declared although it was set as "colour".
  EXPECT_TRUE(Run("postprocessor set"));
  EXPECT_EQ(console.Logged("postprocessor: configuration of processor 'Beta'"), 1);
  EXPECT_EQ(console.Logged(" - Colour = blue"), 1);

  EXPECT_TRUE(Run("postprocessor deactivate"));
  EXPECT_FALSE(Manager().IsActive());
}

}  // namespace
