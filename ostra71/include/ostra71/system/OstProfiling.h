// OstProfiling_cl (Ostra::Profiling): named timing elements, accumulated per
// frame; OstKey_cl (Ostra::Key): the debug console's keyboard.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ostra71/OstraBase.h"

// Elements are registered once by id and belong to the group added last
// before them. Timings use the engine timer's clock.
class OSTRA_API OstProfiling_cl {
 public:
  // The elements added after this call belong to the group name.
  void AddGroup(const char* name);
  // Registers an element; a duplicate id or a null name is ignored. timed is
  // stored as given (1 or 0) and shown in the table.
  void AddElement(int id, const char* name, int timed);
  // Start and stop nest: a start inside a running element of the same id only
  // counts, and the outermost stop adds the time to the element's frame sum.
  // Unknown ids and stops without a start are ignored.
  void StartElement(int id);
  void StopElement(int id);

  // Triangles submitted in the last frame (none are submitted until the scene
  // is drawn).
  int GetOverallPolygonCount() const { return m_iLastFrameTriangles; }

  // Show switches the on-screen table on or off; while on, each frame prints
  // the current page of elements through Ostra::Message.Print.
  void Show();
  void NextPage();
  void PreviousPage();
  bool IsShown() const { return m_bShown; }
  // The page shown, 0 for the first 20 elements.
  int GetPage() const { return m_iPage; }
  // The debug console is not part of this engine: these only keep whether it
  // was asked to be open.
  void OpenDebugConsole() { m_bDebugConsoleOpen = true; }
  void CloseDebugConsole() { m_bDebugConsoleOpen = false; }
  bool IsDebugConsoleOpen() const { return m_bDebugConsoleOpen; }

  // Writes the element table as text, one line per element in registration
  // order: group, id, name, timed flag and the last frame's time in
  // milliseconds, separated by tabs. The file is created through the current
  // stream manager; false (and an error report) when it cannot be written.
  bool SavePerformanceSnapshot(const char* fileName);

  // Ends a frame: the sums become the last frame's times and start again at
  // 0. Called by the engine when a frame is presented.
  void EndFrame();

 private:
  friend struct OstraCoreAccess;
  void Reset();

  struct Element {
    int id;
    std::string name;
    std::string group;
    int timed;
    int depth;
    uint64_t startNs;
    uint64_t frameNs;
    uint64_t lastFrameNs;
  };
  Element* Find(int id);

  std::vector<Element> m_Elements;
  std::string m_Group;
  bool m_bShown = false;
  bool m_bDebugConsoleOpen = false;
  int m_iPage = 0;
  int m_iLastFrameTriangles = 0;
};

class OSTRA_API OstKey_cl {
 public:
  // Keyboard input for the debug console, which this engine does not have:
  // only the mode is kept.
  void Init(int mode) { m_iMode = mode; }
  // The mode of the last Init; -1 before the first.
  int GetMode() const { return m_iMode; }

 private:
  int m_iMode = -1;
};

namespace Ostra {
OSTRA_API extern OstProfiling_cl Profiling;
OSTRA_API extern OstKey_cl Key;
}  // namespace Ostra

// Times the scope it lives in as the element id: started on construction,
// stopped when the scope ends, whichever way it returns. Id 0 times nothing
// (an element not registered yet).
class OstProfilingScope {
 public:
  explicit OstProfilingScope(int id) : m_id(id) {
    if (m_id != 0) Ostra::Profiling.StartElement(m_id);
  }
  ~OstProfilingScope() {
    if (m_id != 0) Ostra::Profiling.StopElement(m_id);
  }
  OstProfilingScope(const OstProfilingScope&) = delete;
  OstProfilingScope& operator=(const OstProfilingScope&) = delete;

 private:
  int m_id;
};
