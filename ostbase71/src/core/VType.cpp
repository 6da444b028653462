/*
 * Describes classes at run time so that they can be tested for ancestry and created from their
 * descriptors. Static V_REGISTER_CLASS objects hand each VType to its module, which links it into
 * a list. Type tests follow the base pointers, and CreateInstance builds an object, fills its
 * parameter defaults through an installable hook and then initialises it.
 */
#include "ostbase71/core/VType.h"

VType g_VNoBaseClassMarker = {nullptr, nullptr, 0,       0xFFFF, nullptr,
                              nullptr, nullptr, nullptr, 0,      nullptr};

VModule g_OstbaseModule = {0x0100,  0x0100,  "Ostbase", "Quenvik", "base classes", nullptr,
                           nullptr, nullptr, nullptr,   nullptr,   nullptr,        nullptr};

VType VTypedObject::classVTypedObject = {"VTypedObject",
                                         nullptr,
                                         sizeof(VTypedObject),
                                         1,
                                         &g_VNoBaseClassMarker,
                                         &g_OstbaseModule,
                                         nullptr,
                                         nullptr,
                                         0,
                                         nullptr};
static V_REGISTER_CLASS s_registerVTypedObject(&VTypedObject::classVTypedObject);

namespace {
// Until the parameter containers install theirs, no class has defaults to fill.
VInitDefaultParamsHook g_pInitDefaultParams = nullptr;
}  // namespace

void VTypeSetInitDefaultParamsHook(VInitDefaultParamsHook hook) {
  g_pInitDefaultParams = hook;
}

void VTypeInitDefaultParams(VTypedObject* object) {
  if (g_pInitDefaultParams) g_pInitDefaultParams(object);
}

int VType::IsDerivedFrom(const VType* other) const {
  // The walk starts at the base, so a type is not derived from itself; IsOfType adds that case.
  // Stopping at the marker as well as at null makes it work before registration too.
  for (const VType* t = m_pBaseClass; t != nullptr && t != &g_VNoBaseClassMarker;
       t = t->m_pBaseClass) {
    if (t == other) return 1;
  }
  return 0;
}

VTypedObject* VType::CreateInstance() {
  if (!m_pfnCreateObject) return nullptr;
  if (m_pParamDesc && m_iDescReady == 0) {
    // Set before the call, so that creating the same class from inside m_pfnInitDesc does not run
    // it again.
    m_iDescReady = 1;
    if (m_pfnInitDesc) m_pfnInitDesc();
  }
  VTypedObject* object = m_pfnCreateObject();
  if (!object) return nullptr;
  // Defaults go in first, so Initialize already sees them.
  if (m_pParamDesc) VTypeInitDefaultParams(object);
  object->Initialize();
  return object;
}

void VTypedObject::Serialize(VArchive&) {}
void VTypedObject::AssertValid() {}
void VTypedObject::Initialize() {}
VTypedObject::~VTypedObject() {}

int VTypedObject::IsOfType(const VType* t) const {
  const VType* own = GetTypeId();
  return (own == t || own->IsDerivedFrom(t)) ? 1 : 0;
}

void VModule::RegisterKlass(VType* t) {
  if (t->m_pBaseClass == &g_VNoBaseClassMarker) t->m_pBaseClass = nullptr;
  // Linking a type a second time could make the list circular: the head would become its own
  // successor.
  for (VType* e = m_pTypeList; e != nullptr; e = e->m_pNextClass) {
    if (e == t) return;
  }
  t->m_pNextClass = m_pTypeList;
  m_pTypeList = t;
}

V_REGISTER_CLASS::V_REGISTER_CLASS(VType* t) {
  if (t && t->m_pModule) t->m_pModule->RegisterKlass(t);
}
