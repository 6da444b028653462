// PostProcessorManager: the registered post processors (PostProcessor.h), at
// most one of them active. The world layer calls PreRender before and
// PostRender after each world render, and deactivates the active processor
// before it loads a map. The console command "postprocessor" lists,
// activates, deactivates and configures the processors.
//
// A singleton (BLSingleton.h): GetInstance makes it on first use, with the
// built-in processors PerceptionCore, MotionBlur and Nightvision registered
// in that order; InitGFX creates it and DestroyGFX destroys it. Main thread
// only.
#pragma once

#include "baselib/containers/BLMapTree.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"

class PostProcessor;

class PostProcessorManager : public BLSingleton {
 public:
  static PostProcessorManager* GetInstance();
  // The manager when it exists; never makes one.
  static PostProcessorManager* Existing();
  static void CreateInstance();
  // Deletes the manager (deactivating and deleting every processor) and
  // marks it destroyed.
  static void DestroyInstance();

  // The manager takes the processor and initializes it (Initialize). Null
  // is ignored (false). A name already registered prints
  // "?PostProcessorManager::RegisterProcessor(): Processor '%s' already
  // registered" and answers false: the registry is unchanged and the
  // caller keeps the processor.
  bool RegisterProcessor(PostProcessor* processor);
  // Deactivates the processor when it is the active one, removes and
  // deletes it. An unregistered one prints
  // "?PostProcessorManager::UnregisterProcessor(): Unknown processor '%s'"
  // (and is not deleted).
  void UnregisterProcessor(PostProcessor* processor);
  void UnregisterProcessor(const char* name);
  // The registered processor of the name (without regard to case), or null.
  PostProcessor* FindProcessor(const char* name) const;

  // Unregistered: "?PostProcessorManager::ActivateProcessor(): unknown
  // processor '%s'", false. Already active: "!...: processor '%s' already
  // active", true, nothing changes. Otherwise the active processor is
  // deactivated first; then the new one is activated, and becomes the
  // active one when that succeeds (true); when it fails none is active
  // (false).
  bool ActivateProcessor(const char* name);
  // Deactivates and forgets the active processor; with none,
  // "!PostProcessorManager::DeactivateProcessor(): no active processor".
  void DeactivateProcessor();
  bool IsActive() const { return m_active != nullptr; }
  PostProcessor* GetActiveProcessor() const { return m_active; }

  // The active processor's PreRender and PostRender; nothing without one.
  void PreRender();
  void PostRender();

  // "postprocessor: available processors", then " + %s" for the active
  // processor and " - %s" for the others, in name order.
  void ListProcessors() const;
  // No active processor: "?postprocessor: no active processor", false. A
  // variable it does not have: "?postprocessor: unknown variable '%s'",
  // false. Otherwise "postprocessor: setting variable '%s' of processor
  // '%s' to '%s'" and the variable is set (the processor hears of it).
  bool SetActiveVariable(const char* name, const char* text);

  // The "postprocessor" command with its argument text: help, list,
  // activate <name>, deactivate, set (the active processor's configuration)
  // and set <variable> <value>. The first word is compared without regard to
  // case. Its own lines (usage, the echo of what it does) go to the console
  // only. False for a usage error, an unknown command, or an activation or
  // set that fails.
  static bool Command(const BLString& args);

 private:
  template <class T>
  friend class BLSingletonOf;
  PostProcessorManager();
  ~PostProcessorManager() override;

  BLMapTree<BLString, PostProcessor*> m_processors;
  PostProcessor* m_active = nullptr;
};
