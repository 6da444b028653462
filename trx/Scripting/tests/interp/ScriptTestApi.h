// The classes and functions the interpreter tests give scripts: a small API
// of the shapes the script API has (handle classes deriving from each other,
// defaults, bool and reference parameters, objects returned by value, a class
// that cannot be copied), declared once for the host (exported) and, as
// text, for the interpreter.
#pragma once

#include "Scripting/interp/ScriptApi.h"
#include "Scripting_test/ApiText.h"

// Host and interpreter both take their declarations from this one list, so the two cannot drift
// apart. Every line but the last needs its backslash, and a line comment inside would swallow the
// rest of the macro. Kind is virtual so that a call through a ProbeActor pointer reaches the
// derived class. The defaults of ProbeDefaults stand only here, so the calling side has to fill
// them in: ProbeDefaults(1) must arrive as 1, 255, 7. ProbeDialog's copy constructor and
// assignment are private, which makes a copy in a script an error at compile time.
#define SCRIPTING_TEST_API(EXPORT)                               \
  class EXPORT ProbeActor {                                      \
   public:                                                       \
    ProbeActor();                                                \
    virtual ~ProbeActor();                                       \
    virtual int Kind() const;                                    \
    int Twice() const;                                           \
  };                                                             \
  class EXPORT ProbeGameObject : public ProbeActor {             \
   public:                                                       \
    int Kind() const override;                                   \
  };                                                             \
  class EXPORT ProbeVehicle : public ProbeGameObject {           \
   public:                                                       \
    int Kind() const override;                                   \
  };                                                             \
  class EXPORT ProbePath : public ProbeActor {                   \
   public:                                                       \
    int Kind() const override;                                   \
  };                                                             \
  class EXPORT ProbeTemp {                                       \
   public:                                                       \
    ProbeTemp();                                                 \
    ProbeTemp(const ProbeTemp& other);                           \
    ~ProbeTemp();                                                \
    static int Alive();                                          \
  };                                                             \
  class EXPORT ProbeDialog {                                     \
   public:                                                       \
    ProbeDialog();                                               \
    ~ProbeDialog();                                              \
                                                                 \
   private:                                                      \
    ProbeDialog(const ProbeDialog&);                             \
    ProbeDialog& operator=(const ProbeDialog&);                  \
  };                                                             \
  EXPORT int ProbeTakeActor(const ProbeActor* actor);            \
  EXPORT int ProbeTakeGameObject(const ProbeGameObject* object); \
  EXPORT int ProbeDefaults(int a, int b = 255, int c = 7);       \
  EXPORT int ProbeBoolByte(bool value);                          \
  EXPORT void ProbeWriteBack(float& value);                      \
  EXPORT ProbeTemp ProbeMakeTemp();                              \
  EXPORT ProbeActor* ProbeHostVehicle();                         \
  EXPORT void ProbeRecord(int value);                            \
  EXPORT int ProbeRecorded();

// Expands to the real declarations, with TRXSCRIPT_API put before each class name and function.
// Their definitions are in ScriptTestApi.cpp, so a signature changed in the list has to be changed
// there as well.
SCRIPTING_TEST_API(TRXSCRIPT_API)

// The same declarations for the interpreter.
inline const char* ScriptTestApiText() {
  // The list is passed by its bare name and so is not expanded at this point;
  // SCRIPTING_TEST_API_TEXT can expand it with an EXPORT of its own. Being inline, the function
  // may be defined in each source file that includes this header.
  return SCRIPTING_TEST_API_TEXT(SCRIPTING_TEST_API);
}
