/*
 * Measures the time between start and stop calls per element and shows or saves the result. Starts
 * and stops add to a running sum; EndFrame moves that sum into the last-frame value, which both
 * the on-screen list and the snapshot file read. Elements must be added before they are started,
 * because an unknown id is ignored.
 */
#include "ostra71/system/OstProfiling.h"

#include "ostbase71/Oadt/VString.h"
#include "ostbase71/streams/IVFileStream.h"
#include "ostra71/system/OstError.h"
#include "ostra71/system/OstMessage.h"
#include "ostra71/system/OstTimer.h"

namespace Ostra {
OstProfiling_cl Profiling;
OstKey_cl Key;
}  // namespace Ostra

namespace {
constexpr int kElementsPerPage = 20;
constexpr int kShowLeftPixels = 10;
constexpr int kShowTopPixels = 10;
constexpr int kShowLinePixels = 12;

double Milliseconds(uint64_t ns) {
  return static_cast<double>(ns) * 1e-6;
}
}  // namespace

OstProfiling_cl::Element* OstProfiling_cl::Find(int id) {
  for (Element& e : m_Elements) {
    if (e.id == id) return &e;
  }
  return nullptr;
}

void OstProfiling_cl::AddGroup(const char* name) {
  m_Group = name ? name : "";
}

void OstProfiling_cl::AddElement(int id, const char* name, int timed) {
  // The first registration of an id stays; a second one changes neither its name nor its group.
  if (!name || Find(id)) return;
  m_Elements.push_back({id, name, m_Group, timed, 0, 0, 0, 0});
}

void OstProfiling_cl::StartElement(int id) {
  Element* e = Find(id);
  if (!e) return;
  // Depth counts nested starts, so a recursive section is timed once, from its outermost start to
  // its outermost stop.
  if (e->depth++ == 0) e->startNs = Ostra::Timer.Now();
}

void OstProfiling_cl::StopElement(int id) {
  Element* e = Find(id);
  if (!e || e->depth == 0) return;
  // The time is added at the outermost stop. An element still open at EndFrame therefore puts its
  // whole span into the frame in which it stops.
  if (--e->depth == 0) {
    const uint64_t now = Ostra::Timer.Now();
    if (now > e->startNs) e->frameNs += now - e->startNs;
  }
}

void OstProfiling_cl::Show() {
  m_bShown = !m_bShown;
}

void OstProfiling_cl::NextPage() {
  // With 45 elements the last page is 2: from there (2 + 1) * 20 = 60 is not below 45, so the page
  // stays.
  if ((m_iPage + 1) * kElementsPerPage < static_cast<int>(m_Elements.size())) ++m_iPage;
}

void OstProfiling_cl::PreviousPage() {
  if (m_iPage > 0) --m_iPage;
}

bool OstProfiling_cl::SavePerformanceSnapshot(const char* fileName) {
  IVFileStreamManager* manager = Ostbase_GetFileStreamManager();
  IVFileOutStream* out = fileName && manager ? manager->Create(fileName) : nullptr;
  bool ok = out != nullptr;
  if (out) {
    VString line;
    for (const Element& e : m_Elements) {
      line.Format("%s\t%d\t%s\t%d\t%.3f\n", e.group.c_str(), e.id, e.name.c_str(), e.timed,
                  Milliseconds(e.lastFrameNs));
      const int length = static_cast<int>(std::char_traits<char>::length(line.AsChar()));
      // A short write marks the snapshot as failed, but the remaining lines are still tried and
      // the stream is still closed.
      if (out->Write(line.AsChar(), length) != length) ok = false;
    }
    // A stream that buffers takes every byte; what it could not write shows
    // only when it is flushed.
    out->Flush();
    if (out->m_bWriteFailed) ok = false;
    out->Close();
  }
  if (!ok) {
    VString text;
    text.Format("SavePerformanceSnapshot: cannot write %s", fileName ? fileName : "(null)");
    Ostra::Error.Report(OST_REPORT_ERROR, text.AsChar());
  }
  return ok;
}

void OstProfiling_cl::EndFrame() {
  // The sums roll over even while the list is hidden, so a snapshot has current values.
  for (Element& e : m_Elements) {
    e.lastFrameNs = e.frameNs;
    e.frameNs = 0;
  }
  if (!m_bShown) return;
  const int first = m_iPage * kElementsPerPage;
  const int count = static_cast<int>(m_Elements.size());
  for (int i = first; i < count && i < first + kElementsPerPage; ++i) {
    const Element& e = m_Elements[i];
    Ostra::Message.Print(kShowLeftPixels, kShowTopPixels + (i - first) * kShowLinePixels,
                         "%s: %s %.3f ms", e.group.c_str(), e.name.c_str(),
                         Milliseconds(e.lastFrameNs));
  }
}

void OstProfiling_cl::Reset() {
  m_Elements.clear();
  m_Group.clear();
  m_bShown = false;
  m_bDebugConsoleOpen = false;
  m_iPage = 0;
  m_iLastFrameTriangles = 0;
}
