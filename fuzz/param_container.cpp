// Reads arbitrary bytes as an archive of parameter containers: each stored
// with the description it was written with, its values copied in by name,
// composites with descriptions of their own and references to further
// containers. A damaged stream may only end in one of the archive's
// exceptions; it must never reach freed memory or leak. Whatever was read
// must be readable as text, and what it stores again must read back.
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/messaging/VTypeManager.h"
#include "ostbase71/params/VCompositeParam.h"
#include "ostbase71/params/VParamContainer.h"

#include "ostbase71_test/MemoryStreams.h"

#include <cstdint>
#include <set>
#include <vector>

namespace {

VModule g_fuzzModule = {1,
                        1,
                        "ParamContainerFuzz",
                        "Fuzz",
                        "container fuzz classes",
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr,
                        nullptr};

// A parameter of every kind a container stores.
class FuzzThing : public VParamContainer {
  V_DECLARE_PARAM_CONTAINER(FuzzThing)
};
VParamDesc FuzzThing::FuzzThing_desc(
    V_PARAM_TYPE, VPT_FLOAT, V_PARAM_NAME, "Speed", V_PARAM_MIN, 0.0, V_PARAM_MAX, 100.0,
    V_PARAM_TYPE, VPT_INT, V_PARAM_NAME, "Gear", V_PARAM_DEFAULT, 2, V_PARAM_TYPE, VPT_STRING,
    V_PARAM_NAME, "Name", V_PARAM_DEFAULT, "thing", V_PARAM_TYPE, VPT_FLOATVEC, V_PARAM_NAME, "Pos",
    V_PARAM_FLAGS, V_PARAMFLAG_DEGREES, V_PARAM_TYPE, VPT_COLOR, V_PARAM_NAME, "Tint",
    V_PARAM_FLAGS, V_PARAMFLAG_ALPHA, V_PARAM_TYPE, VPT_ENUM, V_PARAM_NAME, "Mode",
    V_PARAM_ENUMSTRING, "Off/Low/High", V_PARAM_TYPE, VPT_FLAGS, V_PARAM_NAME, "Mask", V_PARAM_FLAG,
    "A", 1, V_PARAM_FLAG, "B", 4, V_PARAM_TYPE, VPT_COMPOSITE, V_PARAM_NAME, "Sub", V_PARAM_TYPE,
    VPT_PCOBJECT, V_PARAM_NAME, "Link", V_PARAM_TYPE, VPT_PCOBJECT, V_PARAM_NAME, "Hidden",
    V_PARAM_FLAGS, V_PARAMFLAG_NOSERIALIZE, V_PARAM_TYPE, VPT_ARRAY, V_PARAM_NAME, "List",
    V_PARAM_TYPE, VPT_FLOATVEC2, V_PARAM_NAME, "Uv", V_PARAM_TYPE, VPT_FLOATVEC4, V_PARAM_NAME,
    "Quat", V_PARAM_TYPE, VPT_CTRL_FLOAT, V_PARAM_NAME, "Ctrl", V_PARAM_END);
V_IMPLEMENT_PARAM_CONTAINER(FuzzThing, VParamContainer, 1, &g_fuzzModule)

// A later version of a class: renamed, retyped and reordered parameters.
class FuzzShape : public VParamContainer {
  V_DECLARE_PARAM_CONTAINER(FuzzShape)
};
VParamDesc FuzzShape::FuzzShape_desc(V_PARAM_TYPE, VPT_PCOBJECT, V_PARAM_NAME, "Link", V_PARAM_TYPE,
                                     VPT_FLOAT, V_PARAM_NAME, "Gear", V_PARAM_TYPE, VPT_INT,
                                     V_PARAM_NAME, "Speed", V_PARAM_TYPE, VPT_COMPOSITE,
                                     V_PARAM_NAME, "Sub", V_PARAM_TYPE, VPT_STRING, V_PARAM_NAME,
                                     "Mode", V_PARAM_TYPE, VPT_BOOL, V_PARAM_NAME, "Extra",
                                     V_PARAM_END);
V_IMPLEMENT_PARAM_CONTAINER(FuzzShape, VParamContainer, 1, &g_fuzzModule)

VTypeManager* Types() {
  static VTypeManager* types = [] {
    auto* t = new VTypeManager;
    t->RegisterModule(&g_fuzzModule);
    t->RegisterModule(&g_OstbaseModule);
    return t;
  }();
  return types;
}

// Reads up to count containers; each one read is held by one reference.
// The archive is closed after a failure too, which frees what the
// containers' reads kept for it.
bool ReadContainers(IVFileInStream& in, size_t count, std::vector<VParamContainer*>& read) {
  VArchive ar("param_container", &in, Types(), 64);
  bool whole = true;
  try {
    for (size_t i = 0; i < count; ++i) {
      auto* c =
          static_cast<VParamContainer*>(ar.ReadObject(&VParamContainer::classVParamContainer));
      if (c) c->AddRef();
      read.push_back(c);
    }
  } catch (const VArchiveException&) {
    whole = false;
  } catch (const VMemoryException&) {
    whole = false;
  } catch (const VNotSupportedException&) {
    whole = false;
  }
  ar.Close();
  return whole;
}

void Reach(VParamBlock* block, std::set<VParamContainer*>& seen,
           std::vector<VParamContainer*>& order);

void Reach(VParamContainer* c, std::set<VParamContainer*>& seen,
           std::vector<VParamContainer*>& order) {
  if (!c || !seen.insert(c).second) return;
  order.push_back(c);
  Reach(c->GetParamBlock(), seen, order);
}

void Reach(VParamBlock* block, std::set<VParamContainer*>& seen,
           std::vector<VParamContainer*>& order) {
  if (!block) return;
  for (int i = 0; i < block->GetNumParam(); ++i) {
    VParam* p = block->GetParam(i);
    if (p->m_eType == VPT_PCOBJECT) Reach(block->GetPCObject(i), seen, order);
    if (p->m_eType == VPT_COMPOSITE) {
      VCompositeParam* composite = block->GetCompositeParam(i);
      if (composite) Reach(composite->GetBlock(), seen, order);
    }
  }
}

// Every value of every container reached, as text; a few edits by path.
void Exercise(const std::vector<VParamContainer*>& all) {
  for (VParamContainer* c : all) {
    VParamBlock* block = c->GetParamBlock();
    if (!block) continue;
    VString text;
    for (int i = 0; i < block->GetNumParam(); ++i) block->GetString(i, text, nullptr);
    block->GetString("Sub.Speed", text);
    block->SetString("Gear", "+=1");
    block->SetString("Pos.y", "45");
    VPList found;
    block->FindParamsByFlags(-1, found);
    for (int i = 0; i < found.GetLength(); ++i) delete static_cast<VParamLocation*>(found.Get(i));
  }
}

// Containers may hold each other in rings: every one reached is held while
// the values of all are dropped, then let go.
void Release(std::vector<VParamContainer*>& read) {
  std::set<VParamContainer*> seen;
  std::vector<VParamContainer*> all;
  for (VParamContainer* c : read) Reach(c, seen, all);
  for (VParamContainer* c : all) c->AddRef();
  for (VParamContainer* c : all) c->InitDefaultParams();
  for (VParamContainer* c : all) c->Release();
  for (VParamContainer* c : read) {
    if (c) c->Release();
  }
  read.clear();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  test_support::MemoryInStream in(data, size, {.name = "fuzz", .unevenPieces = true});
  std::vector<VParamContainer*> read;
  ReadContainers(in, 4, read);
  {
    std::set<VParamContainer*> seen;
    std::vector<VParamContainer*> all;
    for (VParamContainer* c : read) Reach(c, seen, all);
    Exercise(all);
  }

  // Stored again, what was read must read back.
  test_support::MemoryOutStream out;
  bool written = true;
  {
    VArchive ar("param_container", &out, Types(), 64);
    try {
      for (VParamContainer* c : read) ar.WriteObject(c);
    } catch (const VArchiveException&) {
      // A graph nested too deep to be read back is refused while writing.
      written = false;
    }
    if (ar.Close() != 1) __builtin_trap();
  }
  if (written) {
    test_support::MemoryInStream again(out.bytes);
    std::vector<VParamContainer*> reread;
    if (!ReadContainers(again, read.size(), reread)) __builtin_trap();
    Release(reread);
  }
  Release(read);
  return 0;
}
