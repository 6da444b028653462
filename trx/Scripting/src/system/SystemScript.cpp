/*
 * Ties a kSystem callback, built from the class and object names, to this object's lifetime.
 */
#include "Scripting/system/SystemScript.h"

#include "Scripting/callbacks/EScriptCallback.h"

SystemScript::SystemScript(const char* Class_, const char* Object_)
    : m_callback(new EScriptCallback(EScriptCallback::kSystem, Class_, Object_)) {}

SystemScript::~SystemScript() {
  delete m_callback;
}
