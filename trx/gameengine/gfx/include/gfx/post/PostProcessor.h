// PostProcessor: one full-screen effect drawn over the rendered world. A
// processor has a name, named text variables with their defaults (declared
// by DefineVariables) and an optional XML configuration file whose
// `variable` elements override the defaults:
//
//   <postprocessor version="1">
//     <variable name="feedback" value="0.05"/>
//   </postprocessor>
//
// The post-processing manager (PostProcessorManager.h) owns the processors,
// keeps at most one active and drives it before and after each world render.
// Variables set while a processor is inactive take effect at its next
// activation (OnActivate reads them). Main thread only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/text/BLString.h"

class PostProcessor {
 public:
  // The version of the configuration file this program writes and reads.
  static constexpr int kConfigVersion = 1;

  // No variables yet, inactive; Initialize declares and configures them.
  PostProcessor(const char* name, const char* configUrl);
  virtual ~PostProcessor();
  PostProcessor(const PostProcessor&) = delete;
  PostProcessor& operator=(const PostProcessor&) = delete;

  const BLString& GetName() const { return m_name; }
  const BLString& GetConfigUrl() const { return m_configUrl; }
  bool IsActive() const { return m_active; }

  // Names compare without regard to case. A declared variable takes the
  // text and, unless the processor is declaring its variables, the
  // processor hears of it (OnVariableChanged). An undeclared one is added
  // while declaring; otherwise "!VPostProcessor::SetVariable(): unrecognized
  // variable '%s'" and nothing changes.
  void SetVariable(const char* name, const char* text);
  // The decimal text ("%d").
  void SetVariable(const char* name, int value);
  // The shortest decimal text that GetFloat reads back as the same value.
  void SetVariable(const char* name, float value);
  // The text, or "null" for an undeclared variable.
  BLString GetVariable(const char* name) const;
  // GetVariable read with the runtime library's atoi and atof.
  int GetInt(const char* name) const;
  float GetFloat(const char* name) const;
  bool HasVariable(const char* name) const;

  // Called on registration: prints "Initializing post processor '%s'",
  // declares the variables with their defaults, then reads the
  // configuration file when it exists. Every problem of the file is a
  // console line that skips the element it is about (a missing root or
  // version, or a version above kConfigVersion, skips the whole file); a
  // value read from the file replaces the default without
  // OnVariableChanged.
  void Initialize();
  // OnLoad; when that fails, OnUnload and false. Otherwise OnActivate, the
  // processor is active, true.
  bool Activate();
  // OnDeactivate, OnUnload; inactive.
  void Deactivate();
  // "postprocessor: configuration of processor '%s'", then " - %s = %s" per
  // variable in name order.
  void PrintConfiguration() const;

  // What each effect supplies; the defaults do nothing (OnLoad succeeds).
  virtual void DefineVariables() = 0;
  virtual bool OnLoad();
  virtual void OnUnload();
  virtual void OnActivate();
  virtual void OnDeactivate();
  virtual void PreRender();
  virtual void PostRender();
  virtual void OnVariableChanged(const char* name);

 private:
  void ReadConfiguration(const char* url);

  BLString m_name;
  BLString m_configUrl;
  bool m_active = false;
  bool m_defining = false;
  BLMapTree<BLString, BLString> m_variables;
};
