/*
 * Keeps loaded bitmaps in three lists it owns: in use, free for reuse, and precached. GetBitmap
 * takes a matching bitmap from the free list or loads a new one, and ReleaseBitmap moves it back
 * once nothing refers to it. Precached bitmaps stay apart and are not handed out; two console
 * commands fill and empty their list.
 */
#include <new>

#include "baselib/console/BLCommand.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLError.h"
#include "baselib/text/BLAllocFailure.h"
#include "baselib/text/BLArgList.h"
#include "gfx/draw/Bitmap.h"
#include "ostra71/render/OstScreenMask.h"

namespace {

constexpr const char* kSource = "BitmapManager";

BLSingletonGuard<BitmapManager> g_bitmapManagerGuard;

bool PrecacheBitmapCommand(const BLString& args) {
  const BLArgList list(args);
  if (list.GetCount() != 1) {
    BLGetConsole()->Print("?Usage: precachebitmap [bitmapname]");
    return false;
  }
  BitmapManager::GetInstance()->PrecacheBitmap(list.GetArg(0).GetText());
  return true;
}

bool UncacheBitmapsCommand(const BLString& args) {
  if (BLArgList(args).GetCount() != 0) {
    BLGetConsole()->Print("?Usage: uncachebitmaps");
    return false;
  }
  BitmapManager::GetInstance()->UncacheBitmaps();
  return true;
}

BLCommand g_precacheBitmap("precachebitmap", PrecacheBitmapCommand);
BLCommand g_uncacheBitmaps("uncachebitmaps", UncacheBitmapsCommand);

}  // namespace

BitmapManager* BitmapManager::GetInstance() {
  return BLSingletonOf<BitmapManager>::Get();
}

BitmapManager* BitmapManager::Existing() {
  return BLSingletonOf<BitmapManager>::Peek();
}

void BitmapManager::DestroyInstance() {
  BLSingletonOf<BitmapManager>::Destroy();
}

BitmapManager::~BitmapManager() {
  ReleaseAll();
}

// Returns null when memory runs out or the picture does not load, and keeps nothing then. The
// caller owns the result until a list takes it.
Bitmap* BitmapManager::MakeLoaded(const char* name, int kind, int transparencyType) {
  Bitmap* bitmap = nullptr;
  if (!BLAllocFails(sizeof(Bitmap)))
    bitmap = new (std::nothrow) Bitmap(name, kind, transparencyType);
  if (bitmap == nullptr) {
    BLError("Out of memory", 1, kSource, __LINE__);
    return nullptr;
  }
  if (!bitmap->Load()) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

// Only free bitmaps are searched, so two calls for one name without a release between them give
// two objects. A reused bitmap keeps its last user's position and colours and is still hidden by
// ReleaseBitmap.
Bitmap* BitmapManager::GetBitmap(const char* name, int kind, int transparencyType) {
  for (BLList<Bitmap*>::Node* node = m_free.GetHead(); node != nullptr; node = node->GetNext()) {
    Bitmap* bitmap = node->GetValue();
    if (bitmap->GetKind() == kind && bitmap->GetTransparencyType() == transparencyType &&
        bitmap->GetName() == name) {
      // The node is taken only when the in-use list has room for it.
      if (m_inUse.Add(bitmap) == nullptr) return nullptr;
      m_free.Erase(node);
      return bitmap;
    }
  }
  Bitmap* bitmap = MakeLoaded(name, kind, transparencyType);
  if (bitmap == nullptr) return nullptr;
  if (m_inUse.Add(bitmap) == nullptr) {
    delete bitmap;
    return nullptr;
  }
  return bitmap;
}

// Does nothing for a bitmap that is still referenced or not in use, so a repeated release cannot
// enter it in the free list twice.
void BitmapManager::ReleaseBitmap(Bitmap* bitmap) {
  if (bitmap == nullptr || bitmap->GetRefCount() > 0) return;
  BLList<Bitmap*>::Node* node = m_inUse.Find(bitmap);
  if (node == nullptr) return;
  bitmap->SetVis(false);
  // Without room in the free list the bitmap stays in use rather than
  // being lost.
  if (m_free.Add(bitmap) == nullptr) return;
  m_inUse.Erase(node);
}

void BitmapManager::PrecacheBitmap(const char* name) {
  Bitmap* bitmap = MakeLoaded(name, Bitmap::kKindPlain, OST_MASK_ALPHA);
  if (bitmap == nullptr) return;
  if (m_precached.Add(bitmap) == nullptr) delete bitmap;
}

// Takes the head anew each round and erases the node before the delete, so the list holds no
// pointer to a deleted bitmap.
void BitmapManager::DeleteAll(BLList<Bitmap*>& list) {
  while (BLList<Bitmap*>::Node* node = list.GetHead()) {
    Bitmap* bitmap = node->GetValue();
    list.Erase(node);
    delete bitmap;
  }
}

void BitmapManager::UncacheBitmaps() {
  DeleteAll(m_precached);
}

void BitmapManager::ClearFreeBitmaps() {
  DeleteAll(m_free);
}

// Bitmaps in use are reloaded in place, so pointers to them stay valid. Free ones are deleted, and
// GetBitmap loads them again on demand.
void BitmapManager::ReloadAll() {
  for (BLList<Bitmap*>::Node* node = m_inUse.GetHead(); node != nullptr; node = node->GetNext())
    node->GetValue()->Load();
  for (BLList<Bitmap*>::Node* node = m_precached.GetHead(); node != nullptr; node = node->GetNext())
    node->GetValue()->Load();
  ClearFreeBitmaps();
}

// Deletes bitmaps in use without looking at their reference counts, so pointers to them must not
// be used afterwards.
void BitmapManager::ReleaseAll() {
  DeleteAll(m_inUse);
  DeleteAll(m_precached);
  DeleteAll(m_free);
}
