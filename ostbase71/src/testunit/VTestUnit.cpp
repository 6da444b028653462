/*
 * Holds a fixed-capacity array of test objects and, beside it, an order array whose entries are
 * indices into the first. Registration appends to both, while the ordering methods rewrite only
 * the order array, so a test keeps its index when its position changes. Lookups by index go
 * straight to the test array, and lookups by position go through the order array first. The
 * enable, disable and statistics methods walk the test array and ignore the order. Registered
 * tests belong to the unit, which deletes them in its destructor.
 */
#include "ostbase71/testunit/VTestUnit.h"

#include "ostbase71/messaging/VTypeManager.h"
#include "platform/TextCase.h"

#include <cstdlib>
#include <cstring>

VTestUnit::VTestUnit(const char* testDirectory)
    : m_bBreakOnAssert(0),
      m_iOutputFlags(0),
      m_HTMLFileName("Log.htm"),
      m_pHTMLFile(nullptr),
      m_bShowHTML(1),
      m_XMLFileName("Log.xml"),
      m_pXMLFile(nullptr),
      m_bSkipOnFrameFail(0),
      m_bSkipOnSubTestFail(0),
      m_bSkipOnTestFail(0),
      m_bHandleExceptions(0),
      m_iTestCount(0),
      m_iCurrentTestIndex(0),
      m_pCurrentTest(nullptr),
      m_iCurrentSubTest(0),
      m_iFailedTests(0),
      m_uiElapsedTime(0),
      m_TestDirectory(testDirectory ? testDirectory : "") {
  for (int i = 0; i < V_MAX_TESTS; ++i) {
    m_iTestOrder[i] = 0;
    m_pTests[i] = nullptr;
  }
}

// The count and the current test are cleared before the two documents are closed, so HTMLEndDoc
// and XMLEndDoc run when no deleted test can be reached through them.
VTestUnit::~VTestUnit() {
  for (int i = 0; i < m_iTestCount; ++i) {
    delete m_pTests[i];
    m_pTests[i] = nullptr;
  }
  m_iTestCount = 0;
  m_pCurrentTest = nullptr;
  HTMLEndDoc();
  XMLEndDoc();
}

// A null test, a full unit or a test that already has a unit is refused without a report. The
// caller can tell by checking whether m_pUnit is this unit, and it keeps ownership if not.
void VTestUnit::RegisterTest(VTestClass* test) {
  // A test with a unit already has an owner; a second one would delete it twice.
  if (!test || m_iTestCount >= V_MAX_TESTS || test->m_pUnit) return;
  test->m_pUnit = this;
  m_pTests[m_iTestCount] = test;
  m_iTestOrder[m_iTestCount] = m_iTestCount;
  ++m_iTestCount;
  // OnRegister runs once the test is in both arrays and knows its unit. FixString comes after it,
  // so names that the test sets in OnRegister are covered too.
  test->OnRegister();
  FixString(test->m_szTestName);
  for (int i = 0; i < V_MAX_SUBTESTS; ++i) {
    if (test->m_pszSubTestNames[i]) FixString(test->m_pszSubTestNames[i]);
  }
}

// Returns the number of objects created, not the number kept: with one free slot and three
// matching types the result is 3, while the test count grows by 1.
int VTestUnit::RegisterTestsFromModule(VTypeManager& typeManager, VType* base) {
  if (!base || typeManager.GetTypeCount() <= 0) return 0;
  int created = 0;
  VPOSITION pos = typeManager.GetStartType();
  while (pos) {
    VType* type = typeManager.GetNextType(pos);
    if (!type || !type->m_pfnCreateObject) continue;
    if (!type->IsDerivedFrom(base)) continue;
    // Only test classes can be run; anything else a wider base admits is
    // left alone rather than treated as one.
    if (!type->IsDerivedFrom(&VTestClass::classVTestClass)) continue;
    VTypedObject* object = type->CreateInstance();
    if (!object) continue;
    ++created;
    // The downcast rests on the check against classVTestClass above, since static_cast verifies
    // nothing itself.
    VTestClass* test = static_cast<VTestClass*>(object);
    RegisterTest(test);
    // Nobody else holds a test the full unit refused.
    if (test->m_pUnit != this) delete test;
  }
  return created;
}

VTestClass* VTestUnit::GetTest(int index) const {
  if (index < 0 || index >= m_iTestCount) return nullptr;
  return m_pTests[index];
}

int VTestUnit::GetTestIndexAt(int position) const {
  if (position < 0 || position >= m_iTestCount) return -1;
  return m_iTestOrder[position];
}

// A position out of range becomes index -1, which GetTest turns into nullptr.
VTestClass* VTestUnit::GetTestAt(int position) const {
  return GetTest(GetTestIndexAt(position));
}

int VTestUnit::GetTestArrayIndex(const VTestClass* test) const {
  if (!test) return -1;
  for (int i = 0; i < m_iTestCount; ++i) {
    if (m_pTests[i] == test) return i;
  }
  return -1;
}

int VTestUnit::GetOrderArrayIndex(const VTestClass* test) const {
  const int index = GetTestArrayIndex(test);
  if (index < 0) return -1;
  for (int i = 0; i < m_iTestCount; ++i) {
    if (m_iTestOrder[i] == index) return i;
  }
  return -1;
}

// Returns an array index, not a position in the order. The match is case-sensitive, unlike the
// comparison in OrderAlphabetical, and the first of several equal names wins.
int VTestUnit::FindTestByName(const char* name) const {
  if (!name || !name[0]) return -1;
  for (int i = 0; i < m_iTestCount; ++i) {
    if (std::strcmp(m_pTests[i]->m_szTestName, name) == 0) return i;
  }
  return -1;
}

// Overwrites one entry and does not move the old one elsewhere. From 0,1,2 a call with index 0 and
// position 2 gives 0,1,0, so a caller building a new order has to set each position it changes.
int VTestUnit::SetTestPos(int index, int position) {
  if (index < 0 || index >= m_iTestCount || position < 0 || position >= m_iTestCount) return 0;
  m_iTestOrder[position] = index;
  return 1;
}

void VTestUnit::SwapTestOrder(int i, int j) {
  const bool iValid = i >= 0 && i < m_iTestCount;
  const bool jValid = j >= 0 && j < m_iTestCount;
  const int atI = iValid ? m_iTestOrder[i] : 0;
  const int atJ = jValid ? m_iTestOrder[j] : 0;
  if (iValid) m_iTestOrder[i] = atJ;
  if (jValid) m_iTestOrder[j] = atI;
}

// Takes one entry out and shifts those between by one place. From 0,1,2,3 a move from 0 to 2 gives
// 1,2,0,3, and a move from 3 to 1 gives 0,3,1,2.
int VTestUnit::MoveTest(int from, int to) {
  if (from < 0 || from >= m_iTestCount || to < 0 || to >= m_iTestCount) return 0;
  const int moved = m_iTestOrder[from];
  if (from < to) {
    for (int i = from; i < to; ++i) m_iTestOrder[i] = m_iTestOrder[i + 1];
  } else {
    for (int i = from; i > to; --i) m_iTestOrder[i] = m_iTestOrder[i - 1];
  }
  m_iTestOrder[to] = moved;
  return 1;
}

void VTestUnit::OrderReset() {
  for (int i = 0; i < m_iTestCount; ++i) m_iTestOrder[i] = i;
}

void VTestUnit::OrderReverse() {
  for (int i = 0; i < m_iTestCount / 2; ++i) SwapTestOrder(i, m_iTestCount - 1 - i);
}

// Only swaps entries, so the same tests stay in the order. The result depends on the std::rand
// seed and on the order before the call, which is not reset.
void VTestUnit::OrderRandom() {
  int keys[V_MAX_TESTS];
  for (int i = 0; i < m_iTestCount; ++i) keys[i] = std::rand();
  for (int i = 0; i + 1 < m_iTestCount; ++i) {
    for (int j = i + 1; j < m_iTestCount; ++j) {
      if (keys[j] < keys[i]) SwapTestOrder(i, j);
    }
  }
}

// Starting from the registration order makes the result independent of earlier reordering and
// brings back any test that SetTestPos had overwritten.
void VTestUnit::OrderAlphabetical(int ascending) {
  OrderReset();
  if (m_iTestCount < 2) return;
  const int sign = ascending ? 1 : -1;
  for (int i = 0; i + 1 < m_iTestCount; ++i) {
    for (int j = i + 1; j < m_iTestCount; ++j) {
      // As the Windows runtime's _stricmp (ASCII letters folded to lower
      // case), not vstricmp, which sorts '_' and its neighbours after the
      // letters.
      const int c = platform::CompareNoCase(GetTestAt(i)->m_szTestName, GetTestAt(j)->m_szTestName);
      if (c * sign > 0) SwapTestOrder(i, j);
    }
  }
}

void VTestUnit::EnableAll(int withSubTests) {
  for (int i = 0; i < m_iTestCount; ++i) {
    m_pTests[i]->m_bDisabled = 0;
    if (withSubTests) m_pTests[i]->EnableAllSubtests();
  }
}

void VTestUnit::DisableAll(int withSubTests) {
  for (int i = 0; i < m_iTestCount; ++i) {
    m_pTests[i]->m_bDisabled = 1;
    if (withSubTests) m_pTests[i]->DisableAllSubtests();
  }
}

void VTestUnit::ReverseState(int withSubTests) {
  for (int i = 0; i < m_iTestCount; ++i) {
    m_pTests[i]->m_bDisabled = !m_pTests[i]->m_bDisabled;
    if (withSubTests) m_pTests[i]->ReverseSubtestState();
  }
}

// The percentage is the chance of being disabled, not enabled. Draws run from 0 to 99, so 0
// disables no test, 100 disables them all, and 30 disables on draws 0 to 29.
void VTestUnit::RandomState(int withSubTests, int percent) {
  for (int i = 0; i < m_iTestCount; ++i) {
    m_pTests[i]->m_bDisabled = (std::rand() % 100) < percent;
    if (withSubTests) m_pTests[i]->RandomSubtestState(percent);
  }
}

void VTestUnit::ResetStatistics() {
  for (int i = 0; i < m_iTestCount; ++i) m_pTests[i]->ResetStatistics();
}

// Breaking on asserts takes precedence: with both arguments set, exception handling is stored as
// 0.
void VTestUnit::SetDebugFlags(int breakOnAssert, int handleExceptions) {
  m_bBreakOnAssert = breakOnAssert;
  m_bHandleExceptions = breakOnAssert ? 0 : handleExceptions;
}

void VTestUnit::SetSkipOnFrameFail(int skip) {
  m_bSkipOnFrameFail = skip;
}

void VTestUnit::ShowHTMLFile(int show) {
  m_bShowHTML = show;
}

void VTestUnit::SetTestDirectory(const char* directory) {
  m_TestDirectory = directory ? directory : "";
}
