// SystemScript: the base class of the scripts' general objects. Its
// constructor makes the object's system twin (EScriptCallback, kind 1),
// which thinks every frame, in the main menu too; the destructor deletes
// it. Not copyable: the twin has one owner.
#pragma once

#include "Scripting/interp/ScriptApi.h"

class EScriptCallback;

class TRXSCRIPT_API SystemScript {
 public:
  SystemScript(const char* Class_, const char* Object_);
  virtual ~SystemScript();
  SystemScript(const SystemScript&) = delete;
  SystemScript& operator=(const SystemScript&) = delete;

  EScriptCallback* GetCallback() const { return m_callback; }

 private:
  EScriptCallback* m_callback;
};
