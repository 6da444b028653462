// Bitmap and BitmapManager: 2D images on the screen. A bitmap wraps one
// engine screen mask and keeps a copy of every property set on it, so that
// Load can make the mask again with all of them (after the engine has
// started loading a world, say). The manager hands bitmaps out by file name,
// keeps the ones nobody uses any more for reuse, and owns every bitmap it
// made. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "baselib/containers/BLList.h"
#include "baselib/files/RefCounted.h"
#include "baselib/system/BLSingleton.h"
#include "baselib/text/BLString.h"
#include "ostra71/render/OstMaskFrame.h"

class OstScreenMask_cl;

// Counted (RefCounted): a caller that keeps a bitmap takes a reference with
// AddRef and gives it back with Release; the last Release hands the bitmap
// back to the bitmap manager (BitmapManager::ReleaseBitmap), which hides it
// and keeps it for reuse. Bitmaps are deleted only by the manager.
//
// The setters store the value and pass it to the engine mask when there is
// one; the getters read the engine mask (before the first Load, the stored
// values). Positions, sizes and ranges are pixels and texels as the engine
// mask takes them (OstScreenMask.h).
class Bitmap : public RefCounted {
 public:
  // Kinds: kind 0 loads with the engine's load flag 1, kind 1 with 0; other
  // kinds do not load.
  static constexpr int kKindDefault = 0;
  static constexpr int kKindPlain = 1;

  // Nothing is loaded yet; transparencyType as the engine mask takes it
  // (2 alpha blend, with alpha 1.0).
  Bitmap(const char* name, int kind, int transparencyType);
  // Deletes the engine mask.
  ~Bitmap() override;
  Bitmap(const Bitmap&) = delete;
  Bitmap& operator=(const Bitmap&) = delete;

  // The last reference went: back to the bitmap manager, when one exists.
  int OnLastRelease() override;

  // Makes a new engine mask in place of the old one and loads the file: the
  // name with ".dds" appended when it has no "." (so "logo" loads
  // "logo.dds" and "logo.tga" loads as it is). Transparency, wrapping and
  // filtering are set before the load; the first successful load takes the
  // texture's size as target size and as the end of the texture range;
  // then every stored property is applied to the new mask. 1 when the
  // engine loaded the file, 0 otherwise (the mask then has no texture).
  int Load();

  const BLString& GetName() const { return m_name; }
  int GetKind() const { return m_kind; }
  // The transparency type as stored (the one the bitmap was asked for
  // unless a setter changed it).
  int GetTransparencyType() const { return m_transparency; }
  // The engine mask; null before the first Load.
  OstScreenMask_cl* GetMask() const { return m_mask; }
  bool WasLoadedOnce() const { return m_loadedOnce; }

  // alpha 0..1.
  void SetTransparency(int type, float alpha = 1.0f);
  void SetModulationColor(uint8_t r, uint8_t g, uint8_t b);
  // Transparency type 2 with alpha / 255 and the modulation colour.
  void SetColor(uint8_t r, uint8_t g, uint8_t b, uint8_t alpha);
  void SetWrapping(bool u, bool v);
  void SetTargetSize(float width, float height);
  void SetTextureRange(float x1, float y1, float x2, float y2);
  // The form without z keeps the z value.
  void SetPos(float x, float y);
  void SetPos(float x, float y, float z);
  void SetZVal(float z);
  void SetRotationAngle(float degrees);
  void SetVis(bool visible);
  void SetFiltering(bool on);
  void SetOrder(int order);
  // The used entries of the list are copied (as the engine mask copies
  // them), so the caller's array may change or go afterwards; a null list
  // or a count below 1 deletes the frames.
  void SetFrames(const OstMaskFrameList_t* list, int count);
  void DeleteFrames();
  // Reported by GetSize, GetWidth and GetHeight in place of the texture's
  // size where above 0; -1 (the default) reports the texture's.
  void SetForcedSize(int width, int height);
  // The area in UI units that one copy of the texture covers (the game UI
  // scales texture coordinates by texture size / image size). Kept through
  // Load; while never set, GetImageSize reports the texture's size.
  void SetImageSize(float width, float height);
  void GetImageSize(float& width, float& height) const;

  void GetModulationColor(uint8_t& r, uint8_t& g, uint8_t& b) const;
  void GetWrapping(bool& u, bool& v) const;
  bool GetFiltering() const;
  int GetKey() const;
  float GetZVal() const;
  void GetPos(float& x, float& y) const;
  bool IsVisible() const;
  int GetOrder() const;
  float GetRotationAngle() const;
  void GetTargetSize(float& width, float& height) const;
  void GetTextureRange(float& x1, float& y1, float& x2, float& y2) const;
  int GetTransparency() const;
  float GetAlpha() const;
  // The texture's size; 0 x 0 without a texture.
  void GetTextureSize(int& width, int& height) const;
  void* GetUserData() const;
  // The texture size with the forced width and height in its place where
  // they are above 0.
  void GetSize(int& width, int& height) const;
  int GetWidth() const;
  int GetHeight() const;

  // The engine mask's texture animation; nothing (and phase 0, one phase)
  // before the first Load.
  void TriggerTextureAnim();
  void ResetTextureAnim();
  int GetTextureAnimPhaseCount() const;
  int GetTextureAnimPhase() const;
  void SetTextureAnimPhase(int phase);
  void IncTextureAnimPhase();

 private:
  void ApplyFrames();

  OstScreenMask_cl* m_mask = nullptr;
  BLString m_name;
  int m_kind;
  int m_transparency;
  float m_alpha = 1.0f;
  uint8_t m_modulation[3] = {255, 255, 255};
  bool m_wrapU = false, m_wrapV = false;
  float m_targetW = 0, m_targetH = 0;
  float m_range[4] = {0, 0, 0, 0};
  float m_x = 0, m_y = 0, m_z = 0;
  float m_rotation = 0;
  bool m_visible = false;
  int m_order = 0;
  bool m_filtering = true;
  std::vector<OstMaskFrame_t> m_frames;
  int m_forcedW = -1, m_forcedH = -1;
  bool m_imageSizeSet = false;
  float m_imageW = 0, m_imageH = 0;
  bool m_loadedOnce = false;
};

// The bitmaps of the program in three lists: in use, precached (loaded ahead
// by name, kind 1) and free (released, hidden, kept for reuse). A singleton
// (BLSingleton.h): GetInstance makes it on first use; DestroyInstance deletes
// it after ReleaseAll.
class BitmapManager : public BLSingleton {
 public:
  static BitmapManager* GetInstance();
  // The manager when it exists; never makes one.
  static BitmapManager* Existing();
  // ReleaseAll, then deletes the manager.
  static void DestroyInstance();

  // A free bitmap of the same name (without regard to case), kind and
  // transparency type goes back to the in-use list as it is, without
  // loading; otherwise a new bitmap with these values is loaded and joins
  // the in-use list. Null when the file does not load (the new bitmap is
  // deleted) or memory runs out ("Out of memory" error record with the
  // source "BitmapManager"). The reference count is left as it is: a caller
  // that keeps the bitmap takes its reference with AddRef.
  Bitmap* GetBitmap(const char* name, int kind, int transparencyType);
  // Called by the last Release: a bitmap that still has references, or that
  // is not in the in-use list, is left alone; otherwise it leaves the
  // in-use list, is hidden and joins the free list.
  void ReleaseBitmap(Bitmap* bitmap);
  // Loads a new bitmap of kind 1 into the precached list; nothing when the
  // file does not load.
  void PrecacheBitmap(const char* name);
  // Deletes every precached bitmap.
  void UncacheBitmaps();
  // Deletes every free bitmap.
  void ClearFreeBitmaps();
  // Loads every in-use and precached bitmap again (each keeps its
  // properties), then deletes the free ones. Called when the engine starts
  // loading a world.
  void ReloadAll();
  // Deletes every bitmap: in use, precached, then free. Bitmaps handed out
  // are gone afterwards.
  void ReleaseAll();

  int GetNumInUse() const { return m_inUse.GetCount(); }
  int GetNumPrecached() const { return m_precached.GetCount(); }
  int GetNumFree() const { return m_free.GetCount(); }

 private:
  template <class T>
  friend class BLSingletonOf;
  BitmapManager() = default;
  ~BitmapManager() override;

  // A new bitmap, loaded; null (and deleted) when it does not load or
  // cannot be made.
  static Bitmap* MakeLoaded(const char* name, int kind, int transparencyType);
  static void DeleteAll(BLList<Bitmap*>& list);

  BLList<Bitmap*> m_inUse;
  BLList<Bitmap*> m_precached;
  BLList<Bitmap*> m_free;
};
