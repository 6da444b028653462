// Reads arbitrary bytes as a stored parameter block. The first byte chooses
// the description: 0 a fixed one with every plain kind and a text, otherwise
// one read from the bytes that follow (as a container stores it alongside
// its values). A damaged stream may only end in one of the archive's
// exceptions; it must never write outside the block's buffer or leak. A block
// that was read must store and read back again.
#include "ostbase71/archive/VArchive.h"
#include "ostbase71/params/VParamBlock.h"

#include "ostbase71_test/MemoryStreams.h"

#include <cstdint>
#include <memory>

namespace {

VParamDesc& FixedDescription() {
  static VParamDesc own(V_PARAM_TYPE, VPT_BOOL, V_PARAM_NAME, "On", V_PARAM_TYPE, VPT_STRING,
                        V_PARAM_NAME, "Title", V_PARAM_DEFAULT, "first", V_PARAM_TYPE, VPT_INT,
                        V_PARAM_NAME, "Count", V_PARAM_TYPE, VPT_FLOATVEC, V_PARAM_NAME, "Pos",
                        V_PARAM_TYPE, VPT_FLAGS, V_PARAM_NAME, "Mask", V_PARAM_TYPE, VPT_FLOATVEC4,
                        V_PARAM_NAME, "Quat", V_PARAM_TYPE, VPT_STRING, V_PARAM_NAME, "Note",
                        V_PARAM_END);
  static VParamDesc full;
  if (full.GetNumParam() == 0) full.Merge(nullptr, &own);
  return full;
}

// Reads a block (with its description first when stored) from in; null when
// the stream is refused.
std::unique_ptr<VParamBlock> ReadBlock(IVFileInStream& in, bool storedDescription,
                                       VParamDesc& loaded) {
  // No type manager: object references can only be null.
  VArchive ar("param_block", &in, nullptr, 256);
  std::unique_ptr<VParamBlock> block;
  try {
    VParamDesc* desc = &FixedDescription();
    if (storedDescription) {
      loaded.Serialize(ar);
      desc = &loaded;
    }
    block.reset(desc->GetNewParamBlock());
    if (block) ar >> *block;
  } catch (const VArchiveException&) {
    ar.Abort();
    return nullptr;
  } catch (const VMemoryException&) {
    ar.Abort();
    return nullptr;
  }
  ar.Close();
  return block;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const bool storedDescription = data[0] != 0;
  test_support::MemoryInStream in(data + 1, size - 1);
  VParamDesc loaded;
  std::unique_ptr<VParamBlock> block = ReadBlock(in, storedDescription, loaded);
  if (!block) return 0;

  test_support::MemoryOutStream out;
  {
    VArchive ar("param_block", &out, nullptr, 256);
    if (storedDescription) loaded.Serialize(ar);
    ar << *block;
    if (ar.Close() != 1) __builtin_trap();
  }
  test_support::MemoryInStream again(out.bytes);
  VParamDesc reloaded;
  if (!ReadBlock(again, storedDescription, reloaded)) __builtin_trap();
  return 0;
}
