/*
 * Lets scripts work the map editor: terrain painting, object placement, searches for nearby
 * objects and map loading. Nearly every call first asks RunningEditor and does nothing, or returns
 * an empty answer, when no editor is installed or it is not running. Terrain heights change only
 * between BeginTerrainPaint and EndTerrainPaint, which share the g_painting flag and enclose one
 * undo step. The three bitmap functions differ only in the operation they hand to ApplyBlock.
 */
#include "Scripting/commands/EditorScript.h"

#include "Scripting/callbacks/EScriptCallback.h"
#include "Scripting/commands/ScriptEditorServices.h"
#include "objects/core/EGenericObject.h"
#include "world/grid/EGrid.h"
#include "world/prototypes/EPrototype.h"
#include "world/scene/EScene.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

ScriptEditorServices* g_editor = nullptr;
bool g_painting = false;

constexpr int kMinBrushSize = 1;
constexpr int kMaxBrushSize = 512;
constexpr int kMaxBrushStrength = 65535;
constexpr float kDegrees = 3.14159265358979f / 180.0f;

// The editor while it runs; null otherwise.
ScriptEditorServices* RunningEditor() {
  return g_editor != nullptr && g_editor->IsEditorRunning() ? g_editor : nullptr;
}

// The scripts' modes by name, and the tool's mode and undo step of each.
struct ModeEntry {
  ETEditMode script;
  ScriptEditorServices::ToolMode tool;
  const char* undoName;
};
constexpr ModeEntry kModes[] = {
    {TERRAIN_RAISE, ScriptEditorServices::kRaise, "Raise Terrain"},
    {TERRAIN_LOWER, ScriptEditorServices::kLower, "Lower Terrain"},
    {TERRAIN_SOFTEN, ScriptEditorServices::kSoften, "Soften Terrain"},
    {TERRAIN_SET, ScriptEditorServices::kSet, "Set Terrain"},
};

const char* UndoNameOf(ScriptEditorServices::ToolMode mode) {
  for (const ModeEntry& entry : kModes)
    if (entry.tool == mode) return entry.undoName;
  // A tool mode that is not in the table gets the first entry's name, so an undo step always has
  // one.
  return kModes[0].undoName;
}

enum class BlockOp { kCopy, kAdd, kSubtract };

// The block's cells that lie inside the height map, combined with the
// map's heights. Nothing for a null block, a side below 1 or a block
// whose cell count does not fit an int.
void ApplyBlock(int x, int y, int w, int h, const unsigned short* block, BlockOp op) {
  ScriptEditorServices* editor = RunningEditor();
  if (editor == nullptr || !g_painting || block == nullptr || w < 1 || h < 1) return;
  // The division tests w * h without overflowing: for 65536 by 65536 the limit is 32767, so the
  // block is refused.
  if (w > INT_MAX / h) return;
  const int mapW = editor->GetHeightMapWidth();
  const int mapH = editor->GetHeightMapHeight();
  // The rows and columns of the block inside the map, in 64 bits so that
  // no offset overflows.
  const long long col0 = std::max(0LL, -static_cast<long long>(x));
  const long long row0 = std::max(0LL, -static_cast<long long>(y));
  const long long col1 = std::min<long long>(w, static_cast<long long>(mapW) - x);
  const long long row1 = std::min<long long>(h, static_cast<long long>(mapH) - y);
  bool changed = false;
  for (long long row = row0; row < row1; ++row) {
    for (long long col = col0; col < col1; ++col) {
      const int cx = static_cast<int>(x + col);
      const int cy = static_cast<int>(y + row);
      // Rows are stepped by the full width w, not the clipped one, since the block keeps its
      // layout when part of it is cut off.
      const int value = block[row * w + col];
      const int old = editor->GetHeight(cx, cy);
      int next = value;
      // Sums and differences are held within 16 bits before the cast, which would otherwise wrap:
      // 65000 + 1000 gives 65535, and 100 - 300 gives 0.
      if (op == BlockOp::kAdd) next = std::min(old + value, kMaxBrushStrength);
      if (op == BlockOp::kSubtract) next = std::max(old - value, 0);
      editor->SetHeight(cx, cy, static_cast<uint16_t>(next));
      changed = true;
    }
  }
  // Only the clipped rectangle is passed on, in map cells. Without an overlap its sides could be
  // zero or negative, so the call is left out.
  if (changed)
    editor->ReplaceObjects(static_cast<int>(x + col0), static_cast<int>(y + row0),
                           static_cast<int>(col1 - col0), static_cast<int>(row1 - row0));
}

// Angles are in degrees: yaw turns about z, pitch about y and roll about x. The order of the
// product matters as soon as two angles are not zero.
OstMatrix3x3_cl EulerRotation(float yaw, float pitch, float roll) {
  const float cy = std::cos(yaw * kDegrees), sy = std::sin(yaw * kDegrees);
  const float cp = std::cos(pitch * kDegrees), sp = std::sin(pitch * kDegrees);
  const float cr = std::cos(roll * kDegrees), sr = std::sin(roll * kDegrees);
  const OstMatrix3x3_cl z(cy, -sy, 0.0f, sy, cy, 0.0f, 0.0f, 0.0f, 1.0f);
  const OstMatrix3x3_cl y(cp, 0.0f, sp, 0.0f, 1.0f, 0.0f, -sp, 0.0f, cp);
  const OstMatrix3x3_cl x(1.0f, 0.0f, 0.0f, 0.0f, cr, -sr, 0.0f, sr, cr);
  return z * y * x;
}

constexpr uint32_t kEveryKind = 0xFFFFFFFFu;

}  // namespace

void ScriptEditorServices::Set(ScriptEditorServices* services) {
  g_editor = services;
  // Removing the editor also ends the painting state, so an editor installed later does not start
  // in the middle of a stroke. Replacing one editor directly with another keeps the flag.
  if (services == nullptr) g_painting = false;
}

ScriptEditorServices* ScriptEditorServices::Get() {
  return g_editor;
}

EditorScript::EditorScript(const char* Class_, const char* Object_)
    : m_callback(new EEditorScriptCallback(Class_, Object_)) {}

EditorScript::~EditorScript() {
  delete m_callback;
}

bool EditorScript::IsPainting() {
  return g_painting;
}

// A mode that is not in the table leaves the tool as it was.
void EditorScript::ChangeTerrainMode(ETEditMode Mode) {
  ScriptEditorServices* editor = RunningEditor();
  if (editor == nullptr) return;
  for (const ModeEntry& entry : kModes) {
    if (entry.script == Mode) {
      editor->SetTerrainMode(entry.tool);
      return;
    }
  }
}

// Values are clamped, not refused: -5 becomes 0 and 70000 becomes 65535.
void EditorScript::SetTerrainBrushStrength(int Value) {
  if (ScriptEditorServices* editor = RunningEditor())
    editor->SetBrushStrength(std::clamp(Value, 0, kMaxBrushStrength));
}

void EditorScript::SetTerrainBrushSize(int Size) {
  if (ScriptEditorServices* editor = RunningEditor())
    editor->SetBrushSize(std::clamp(Size, kMinBrushSize, kMaxBrushSize));
}

void EditorScript::SetTerrainBrush(const char* Name) {
  ScriptEditorServices* editor = RunningEditor();
  if (editor != nullptr && Name != nullptr) editor->SetBrush(Name);
}

// Strokes do not nest: a second call before EndTerrainPaint does nothing, so no second undo step
// is opened. The step is named after the tool mode at this moment; a later change of mode does not
// rename it.
void EditorScript::BeginTerrainPaint() {
  ScriptEditorServices* editor = RunningEditor();
  if (editor == nullptr || g_painting) return;
  g_painting = true;
  editor->BeginUndoStep(UndoNameOf(editor->GetTerrainMode()));
}

void EditorScript::TerrainPaint(int X, int Y) {
  ScriptEditorServices* editor = RunningEditor();
  // Painting outside a stroke is ignored, because the change would belong to no undo step.
  if (editor != nullptr && g_painting) editor->Paint(X, Y);
}

void EditorScript::CopyTerrainBitmap(int x_, int y_, int w_, int h_,
                                     const unsigned short* bitmap_) {
  ApplyBlock(x_, y_, w_, h_, bitmap_, BlockOp::kCopy);
}

void EditorScript::AddTerrainBitmap(int x_, int y_, int w_, int h_, const unsigned short* bitmap_) {
  ApplyBlock(x_, y_, w_, h_, bitmap_, BlockOp::kAdd);
}

void EditorScript::SubtractTerrainBitmap(int x_, int y_, int w_, int h_,
                                         const unsigned short* bitmap_) {
  ApplyBlock(x_, y_, w_, h_, bitmap_, BlockOp::kSubtract);
}

// Closes the undo step only if a stroke is open, so an extra call does no harm to the undo steps.
void EditorScript::EndTerrainPaint() {
  ScriptEditorServices* editor = RunningEditor();
  if (editor == nullptr || !g_painting) return;
  g_painting = false;
  editor->EndUndoStep();
}

void* EditorScript::GetMousePrototype() {
  ScriptEditorServices* editor = RunningEditor();
  return editor != nullptr ? editor->GetPlacementPrototype() : nullptr;
}

void EditorScript::SetMousePrototype(void* proto_) {
  if (ScriptEditorServices* editor = RunningEditor()) editor->SetPlacementPrototype(proto_);
}

void* EditorScript::GetPrototype(const char* name_) {
  (void)name_;
  return nullptr;
}

Actor EditorScript::GetMouseObject() {
  ScriptEditorServices* editor = RunningEditor();
  EActor* preview = editor != nullptr ? editor->GetPreviewObject() : nullptr;
  return preview != nullptr ? Actor(preview) : Actor();
}

Actor EditorScript::PlaceObject(void* prototype_, float x, float y, float z, float yaw, float pitch,
                                float roll) {
  EScene* scene = EScene::GetInstance();
  if (RunningEditor() == nullptr || scene == nullptr || prototype_ == nullptr) return Actor();
  // The cast from void* checks nothing: the caller must pass a pointer to an EPrototype. The
  // dynamic_cast then makes a created object of another class end in an empty Actor.
  auto* object =
      dynamic_cast<EGenericObject*>(scene->CreateObject(static_cast<EPrototype*>(prototype_)));
  if (object == nullptr) return Actor();
  object->SetPosition(OstVector_cl(x, y, z));
  object->SetRotation(EulerRotation(yaw, pitch, roll));
  // Comes after position and rotation, so that the update works with the final pose.
  object->UpdatePlacement();
  return Actor(object);
}

bool EditorScript::IsObjectInRadius(const Actor& object_, float radius_) {
  EScene* scene = EScene::GetInstance();
  if (RunningEditor() == nullptr || scene == nullptr || !object_.IsValid()) return false;
  EActor* actor = object_.GetStoredActor();
  BLList<EActor*> around;
  scene->GetGrid().GetActorsInBox(actor, around, radius_, kEveryKind);
  for (auto* n = around.GetHead(); n != nullptr; n = n->GetNext())
    if (n->GetValue() != actor) return true;
  return false;
}

bool EditorScript::IsObjectInRadius(float x_, float y_, float z_, float radius_) {
  EScene* scene = EScene::GetInstance();
  ScriptEditorServices* editor = RunningEditor();
  if (editor == nullptr || scene == nullptr) return false;
  return scene->GetGrid().IsAnyActorInSquare(x_, y_, z_, radius_, editor->GetPreviewObject(),
                                             kEveryKind);
}

void EditorScript::LoadMap(const char* Map_) {
  // Loading needs no running editor, only an installed one.
  if (g_editor != nullptr && Map_ != nullptr) g_editor->LoadMap(Map_);
}
