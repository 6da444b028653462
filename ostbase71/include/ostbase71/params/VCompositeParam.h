// VCompositeParam: the value of a VPT_COMPOSITE parameter, a small set of
// parameters with a description of its own, built at run time with
// VParamDesc::Append on GetDescription() and GetBlock(). The block that holds
// a composite owns it; paths such as "Sub.Speed" reach into it. Its block
// sends the module's change messages with the composite as owner; its own
// hooks stay silent (update flags 0).
//
// A composite is stored with its description, so it reads back as it was.
#pragma once

#include "ostbase71/params/VParamContainerBase.h"

class VArchive;
class VParamBlock;
class VParamDesc;

class OSTBASE_API VCompositeParam : public VParamContainerBase {
 public:
  static VType classVCompositeParam;
  static VType* GetClassTypeId() { return &classVCompositeParam; }
  VType* GetTypeId() const override { return &classVCompositeParam; }
  // A new empty composite, or null when memory is exhausted.
  static VTypedObject* CreateObject();

  VCompositeParam();
  // Deletes the block, then the description.
  ~VCompositeParam() override;
  VCompositeParam(const VCompositeParam&) = delete;
  VCompositeParam& operator=(const VCompositeParam&) = delete;

  // Drops every value and parameter.
  void Reset();
  // Takes copies of source's values and description.
  void FillIn(VCompositeParam& source);
  // A new composite filled in from this one; null when memory is exhausted.
  VCompositeParam* Clone();

  VParamBlock* GetBlock() const { return m_pBlock; }
  VParamDesc* GetDescription() const { return m_pDesc; }

 protected:
  // Writes the description as an object, then the values. Reading replaces
  // both; a description that already belongs to something else read from
  // the archive is refused (VArchiveException::BadIndex).
  void Serialize(VArchive& ar) override;

 private:
  friend class VParamBlock;

  VParamBlock* m_pBlock;  // owned; its owner is this composite
  VParamDesc* m_pDesc;    // owned; the block's description
  // Set while a block holds the composite, so that a stream cannot hand one
  // composite to two owners.
  bool m_bHeld;
};

OSTBASE_API VArchive& operator>>(VArchive& ar, VCompositeParam*& composite);
