/*
 * Ties a block of parameter values to the description of its layout and treats the two as one
 * object. The composite owns both, and the block also points at the description and back at its
 * owner, so each operation that replaces or copies a part has to set these links again. In an
 * archive the description comes before the block.
 */
#include "ostbase71/params/VCompositeParam.h"

#include "ostbase71/archive/VArchive.h"
#include "ostbase71/params/VParamBlock.h"
#include "ostbase71/params/VParamDesc.h"

#include <new>

VTypedObject* VCompositeParam::CreateObject() {
  return new (std::nothrow) VCompositeParam;
}

VType VCompositeParam::classVCompositeParam = {"VCompositeParam",
                                               &VCompositeParam::CreateObject,
                                               static_cast<int32_t>(sizeof(VCompositeParam)),
                                               1,
                                               &VSenderReceiver::classVSenderReceiver,
                                               &g_OstbaseModule,
                                               nullptr,
                                               nullptr,
                                               0,
                                               nullptr};
static V_REGISTER_CLASS s_registerVCompositeParam(&VCompositeParam::classVCompositeParam);

VCompositeParam::VCompositeParam()
    : m_pBlock(new VParamBlock), m_pDesc(new VParamDesc), m_bHeld(false) {
  m_pBlock->m_pDesc = m_pDesc;
  m_pBlock->SetOwner(this);
}

VCompositeParam::~VCompositeParam() {
  // The block goes first because it still points at the description.
  delete m_pBlock;
  delete m_pDesc;
}

void VCompositeParam::Reset() {
  m_pBlock->Reset();
  m_pDesc->Reset();
}

void VCompositeParam::FillIn(VCompositeParam& source) {
  if (&source == this) return;
  m_pBlock->FillIn(*source.m_pBlock);
  // Set again after the copy so that the block refers to this composite's own description and
  // owner, never to the source's.
  m_pBlock->m_pDesc = m_pDesc;
  m_pBlock->SetOwner(this);
  // The parameters are cloned with their indexes and offsets, so the values
  // copied at the source's layout stay where the new description finds them.
  m_pDesc->FillIn(*source.m_pDesc);
}

VCompositeParam* VCompositeParam::Clone() {
  auto* copy = new (std::nothrow) VCompositeParam;
  if (copy) copy->FillIn(*this);
  return copy;
}

void VCompositeParam::Serialize(VArchive& ar) {
  VTypedObject::Serialize(ar);
  if (ar.IsSaving()) {
    ar.WriteObject(m_pDesc);
    ar << m_pBlock;
    return;
  }
  // When this fails, the archive frees a composite it made for the read
  // (nothing else can reach it) and forgets what was read inside it.
  auto* desc = static_cast<VParamDesc*>(ar.ReadObject(&VParamDesc::classVParamDesc));
  // An archive can return an object it has already read. A description that already has an owner
  // is refused, as two owners would delete it twice.
  if (desc && desc->m_eReadOwner != VParamDesc::kReadByNone) {
    VThrowArchiveException(VArchiveException::BadIndex, nullptr);
  }
  if (!desc) desc = new VParamDesc;
  desc->m_eReadOwner = VParamDesc::kReadByComposite;
  // The block is reset while its old description still exists; only then is that description
  // deleted and replaced.
  m_pBlock->Reset();
  delete m_pDesc;
  m_pDesc = desc;
  m_pBlock->m_pDesc = m_pDesc;
  m_pBlock->SetOwner(this);
  // The block comes last because by now it is linked to the description that was read with it.
  ar >> *m_pBlock;
}

VArchive& operator>>(VArchive& ar, VCompositeParam*& composite) {
  composite = static_cast<VCompositeParam*>(ar.ReadObject(&VCompositeParam::classVCompositeParam));
  return ar;
}
