// The stored form of parameter blocks.
#include "ostbase71/params/VParamBlock.h"

#include "ostbase71/archive/VArchive.h"
#include "ostbase71/params/VCompositeParam.h"
#include "ostbase71/params/VParamContainer.h"
#include "params/VParamSlot.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Size of the stored layout of desc: the sum of the 32-bit-field widths.
int StoredSize(const VParamDesc* desc) {
  int size = 0;
  for (int i = 0; i < desc->GetNumParam(); ++i) {
    size += VParam::GetStoredTypeWidth(desc->GetParam(i)->m_eType);
  }
  return size;
}

// 1 when the parameters of desc are indexed in order and their offsets are
// the memory layout; size receives its byte count.
int IsLaidOut(const VParamDesc* desc, int& size) {
  size = 0;
  for (int i = 0; i < desc->GetNumParam(); ++i) {
    const VParam* p = desc->GetParam(i);
    if (p->m_iIndex != i || p->m_iValueOffset != size || !VParam::IsValidType(p->m_eType)) {
      return 0;
    }
    size += VParam::GetTypeWidth(p->m_eType);
  }
  return 1;
}

// Reads a text of n bytes in pieces, so that a length larger than what the
// stream holds ends at the stream's end instead of in one huge allocation.
char* ReadText(VArchive& ar, int n) {
  constexpr int kPiece = 4096;
  std::vector<char> text;
  char piece[kPiece];
  int left = n;
  while (left > 0) {
    const unsigned want = static_cast<unsigned>(left < kPiece ? left : kPiece);
    const unsigned got = ar.Read(piece, want);
    text.insert(text.end(), piece, piece + got);
    if (got < want) VThrowArchiveException(VArchiveException::EndOfFile, nullptr);
    left -= static_cast<int>(got);
  }
  char* copy = static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1));
  if (!copy) VThrowMemoryException();
  std::memcpy(copy, text.data(), static_cast<size_t>(n));
  copy[n] = '\0';
  return copy;
}

void Refuse(int code) {
  VThrowArchiveException(code, nullptr);
}

}  // namespace

void VParamBlock::SerializeX(VArchive& ar) {
  if (ar.IsLoading()) {
    ReadValues(ar);
    return;
  }
  const int storedSize = (m_pDesc && m_pBuffer) ? StoredSize(m_pDesc) : 0;
  ar << storedSize;
  if (storedSize < 1) return;
  const int count = m_pDesc->GetNumParam();
  for (int i = 0; i < count; ++i) {
    VParam* p = m_pDesc->GetParam(i);
    const void* at = GetParamPtr(p);
    if (p->m_eType >= VPT_BOOL && p->m_eType <= VPT_FLOATVEC4) {
      unsigned char zero[16] = {};
      ar.Write(at ? at : zero, static_cast<unsigned>(VParam::GetStoredTypeWidth(p->m_eType)));
    } else if (p->m_eType == VPT_STRING) {
      const char* text = at ? LoadSlot<char>(at) : nullptr;
      const int n = text ? static_cast<int>(std::strlen(text)) : 0;
      ar << n;
      if (n > 0) ar.Write(text, static_cast<unsigned>(n));
    } else if (p->m_eType == VPT_COMPOSITE) {
      ar.WriteObject(at ? LoadSlot<VTypedObject>(at) : nullptr);
    } else if (p->m_eType == VPT_PCOBJECT) {
      if (p->m_iFlags & V_PARAMFLAG_NOSERIALIZE) {
        ar << 0;
      } else {
        ar.WriteObject(at ? LoadSlot<VRefTarget>(at) : nullptr);
      }
    }
  }
  for (int i = 0; i < count; ++i) ar << GetParamFlags(i);
}

void VParamBlock::ReadValues(VArchive& ar) {
  int storedSize = 0;
  ar >> storedSize;
  if (storedSize < 1) {
    Reset();
    return;
  }
  // Values land at the description's offsets, so the stored size must be the
  // one the description lays out; anything else would write past the buffer.
  int size = 0;
  if (!m_pDesc || !IsLaidOut(m_pDesc, size) || storedSize != StoredSize(m_pDesc)) {
    g_OstbaseModule.PrintWarning("Stored parameter block of %i bytes does not fit its layout\n",
                                 storedSize);
    Refuse(VArchiveException::BadSchema);
  }
  const int count = m_pDesc->GetNumParam();
  // The values are read into a new buffer and replace the old ones only when
  // all of them were read, so a damaged stream leaves the block as it was.
  unsigned char* buffer = static_cast<unsigned char*>(std::calloc(size > 0 ? size : 1, 1));
  int32_t* flags = static_cast<int32_t*>(std::calloc(count > 0 ? count : 1, 4));
  if (!buffer || !flags) {
    std::free(buffer);
    std::free(flags);
    VThrowMemoryException();
  }
  auto releaseAll = [&]() {
    for (int i = 0; i < count; ++i) {
      VParam* p = m_pDesc->GetParam(i);
      ReleaseValue(p, buffer + p->m_iValueOffset);
    }
    std::free(buffer);
    std::free(flags);
  };
  try {
    for (int i = 0; i < count; ++i) {
      VParam* p = m_pDesc->GetParam(i);
      unsigned char* at = buffer + p->m_iValueOffset;
      if (p->m_eType >= VPT_BOOL && p->m_eType <= VPT_FLOATVEC4) {
        const unsigned width = static_cast<unsigned>(VParam::GetStoredTypeWidth(p->m_eType));
        if (ar.Read(at, width) != width) Refuse(VArchiveException::EndOfFile);
      } else if (p->m_eType == VPT_STRING) {
        int n = 0;
        ar >> n;
        if (n < 0) Refuse(VArchiveException::EndOfFile);
        StoreSlot<char>(at, n > 0 ? ReadText(ar, n) : nullptr);
      } else if (p->m_eType == VPT_COMPOSITE) {
        auto* composite =
            static_cast<VCompositeParam*>(ar.ReadObject(&VCompositeParam::classVCompositeParam));
        // A block owns its composites: one that another block holds already,
        // or one still being read around this block (which would come to own
        // itself), would be deleted twice.
        if (composite && (composite->m_bHeld || composite->IsBusySerializing())) {
          Refuse(VArchiveException::BadIndex);
        }
        if (composite) composite->m_bHeld = true;
        StoreSlot(at, composite);
      } else if (p->m_eType == VPT_PCOBJECT) {
        auto* object =
            static_cast<VParamContainer*>(ar.ReadObject(&VParamContainer::classVParamContainer));
        if (object) object->AddRef();
        StoreSlot(at, object);
      }
    }
    for (int i = 0; i < count; ++i) ar >> flags[i];
  } catch (...) {
    releaseAll();
    throw;
  }
  Reset();
  m_pBuffer = buffer;
  m_iSize = size;
  m_pParamFlags = flags;
  m_iFlagCount = count;
  // A container read in is set through its setter, so the owner hears of it;
  // the reference taken while reading is handed over to the setter's.
  for (int i = 0; i < count && m_pOwner; ++i) {
    VParam* p = m_pDesc->GetParam(i);
    if (p->m_eType != VPT_PCOBJECT) continue;
    void* at = GetParamPtr(p);
    auto* object = LoadSlot<VParamContainer>(at);
    if (!object) continue;
    StoreSlot<VParamContainer>(at, nullptr);
    SetPCObject(i, object);
    object->Release();
  }
}

VArchive& operator<<(VArchive& ar, VParamBlock& block) {
  block.SerializeX(ar);
  return ar;
}

VArchive& operator<<(VArchive& ar, VParamBlock* block) {
  if (block) {
    block->SerializeX(ar);
  } else {
    ar << 0;
  }
  return ar;
}

VArchive& operator>>(VArchive& ar, VParamBlock& block) {
  block.SerializeX(ar);
  return ar;
}

VArchive& operator>>(VArchive& ar, VParamBlock* block) {
  VParamBlock scratch;
  (block ? *block : scratch).SerializeX(ar);
  return ar;
}
