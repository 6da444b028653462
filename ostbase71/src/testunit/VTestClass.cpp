/*
 * Keeps what a test carries between its steps: a name, a table of named sub-tests with enable
 * flags, and the counters that assertions and caught exceptions raise. Sub-tests are appended to
 * fixed arrays of V_MAX_SUBTESTS slots, and their index is what the unit later passes to the run
 * steps. Output and path requests go on to the unit in m_pUnit; while that is null, printing does
 * nothing and the path getters give null.
 */
#include "ostbase71/testunit/VTestClass.h"

#include "ostbase71/Oadt/VStringUtil.h"
#include "ostbase71/testunit/VTestUnit.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

V_IMPLEMENT_DYNAMIC(VTestClass, VTypedObject, &g_OstbaseModule)

VTestClass::VTestClass()
    : m_iSubTestCount(0),
      m_bDisabled(0),
      m_bAllowSubTestToggle(1),
      m_iCurrentSubTest(0),
      m_iErrors(0),
      m_iExceptions(0),
      m_iWarnings(0),
      m_iAssertions(0),
      m_iListFlags(0),
      m_pUnit(nullptr) {
  m_szTestName[0] = '\0';
  // Unused slots are set too: the destructor frees all of them, and free accepts null.
  for (int i = 0; i < V_MAX_SUBTESTS; ++i) {
    m_pszSubTestNames[i] = nullptr;
    m_bSubTestEnabled[i] = 1;
  }
}

VTestClass::~VTestClass() {
  for (int i = 0; i < V_MAX_SUBTESTS; ++i) std::free(m_pszSubTestNames[i]);
}

void VTestClass::SetTestName(const char* name) {
  if (!name) return;
  vstrncpy(m_szTestName, name, sizeof(m_szTestName));
}

// A null name, a full table or a failed copy is dropped silently. The count rises only after the
// copy exists, so names below it are non-null.
void VTestClass::AddSubTest(const char* name) {
  if (!name || m_iSubTestCount >= V_MAX_SUBTESTS) return;
  char* copy = OstbaseStrDup(name);
  if (!copy) return;
  m_pszSubTestNames[m_iSubTestCount] = copy;
  m_bSubTestEnabled[m_iSubTestCount] = 1;
  ++m_iSubTestCount;
}

void VTestClass::SetAllowSubTestToggle(int allow) {
  m_bAllowSubTestToggle = allow;
}

void VTestClass::EnableAllSubtests() {
  // With toggling locked the flags stay as they are, also when LoadTests meets "ALL".
  if (!m_bAllowSubTestToggle) return;
  for (int i = 0; i < V_MAX_SUBTESTS; ++i) m_bSubTestEnabled[i] = 1;
}

void VTestClass::DisableAllSubtests() {
  if (!m_bAllowSubTestToggle) return;
  for (int i = 0; i < V_MAX_SUBTESTS; ++i) m_bSubTestEnabled[i] = 0;
}

void VTestClass::ReverseSubtestState() {
  if (!m_bAllowSubTestToggle) return;
  for (int i = 0; i < V_MAX_SUBTESTS; ++i) m_bSubTestEnabled[i] = !m_bSubTestEnabled[i];
}

void VTestClass::RandomSubtestState(int percent) {
  if (!m_bAllowSubTestToggle) return;
  // The remainder is 0 to 99, so percent 0 disables all, 100 enables all, and 30 enables on 0 to
  // 29.
  for (int i = 0; i < V_MAX_SUBTESTS; ++i) m_bSubTestEnabled[i] = (std::rand() % 100) < percent;
}

void VTestClass::ResetStatistics() {
  m_iErrors = 0;
  m_iExceptions = 0;
  m_iWarnings = 0;
  m_iAssertions = 0;
}

const char* VTestClass::GetSubTestName(int index) const {
  if (index < 0 || index >= m_iSubTestCount) return nullptr;
  return m_pszSubTestNames[index];
}

int VTestClass::IsSubTestEnabled(int index) const {
  // The bound is the array size, not the sub-test count as in GetSubTestName, so an unused slot
  // answers with its flag.
  if (index < 0 || index >= V_MAX_SUBTESTS) return 0;
  return m_bSubTestEnabled[index];
}

void VTestClass::Printf(const char* format, ...) {
  if (!m_pUnit || !format) return;
  va_list args;
  va_start(args, format);
  m_pUnit->PrintfInternal(4, PRINTF_ITALIC, format, args);
  va_end(args);
}

const char* VTestClass::GetTestDirectory() const {
  return m_pUnit ? m_pUnit->GetTestDirectory() : nullptr;
}

const char* VTestClass::BuildTestFilePath(const char* name) const {
  // The result points into one text shared by all units; the next call overwrites it.
  return m_pUnit ? m_pUnit->BuildTestFilePath(name) : nullptr;
}
