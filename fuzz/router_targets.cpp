// Reads arbitrary bytes as the record of each route target class, as a
// target with its kind in front (the way searches and actions save one) and
// as a router path, the way a save game is read. Nothing may read past the
// input or allocate from a damaged count; what was read answers its queries
// and saves to bytes that read back to the same bytes; what was refused is
// still usable.
//
// Input: the first byte's low bit selects a tagged serializer file; the
// rest is the record, after an empty header.
#include "LocalFuzzFile.h"
#include "FuzzFiles.h"
#include "QuietConsole.h"
#include "baselib/console/BLConsole.h"
#include "baselib/core/BLLogFile.h"
#include "objects/core/ERouteRequests.h"
#include "world/serializer/ESerializer.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

fuzz_files::QuietConsole* g_console = nullptr;

bool ReadFile(const char* url, const std::function<bool(ESerializer&)>& read) {
  ESerializer in;
  uint8_t* header = nullptr;
  int headerSize = 0;
  if (!in.OpenRead(url, &header, &headerSize)) return false;
  delete[] header;
  return read(in);
}

// The file a writer leaves; empty when it fails.
std::vector<uint8_t> WriteFile(const std::string& url, const std::string& path,
                               const std::function<bool(ESerializer&)>& write) {
  {
    ESerializer out;
    if (!out.OpenWrite(url.c_str(), nullptr, 0) || !write(out)) return {};
  }
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

class Scratch {
 public:
  Scratch() : input_("tarvex_router_targets_fuzz") {
    copyPath_ = input_.Path() + ".copy";
    copyUrl_ = std::string(input_.Url()) + ".copy";
  }
  const fuzz_files::LocalFuzzFile& Input() const { return input_; }
  // Saved by write, read back by read, saved again: the two saves must be
  // the same bytes.
  void RoundTrip(const std::function<bool(ESerializer&)>& write,
                 const std::function<bool(ESerializer&)>& read,
                 const std::function<bool(ESerializer&)>& writeAgain) const {
    const std::vector<uint8_t> first = WriteFile(copyUrl_, copyPath_, write);
    if (first.empty()) std::abort();
    if (!ReadFile(copyUrl_.c_str(), read)) std::abort();
    if (WriteFile(copyUrl_, copyPath_, writeAgain) != first) std::abort();
  }

 private:
  fuzz_files::LocalFuzzFile input_;
  std::string copyPath_;
  std::string copyUrl_;
};

void Query(const ETarget& target) {
  const ERoutePlacement placement{OstVector_cl(10.0f, -20.0f, 5.0f), OstMatrix3x3_cl(), 1.0f};
  target.IsReached(nullptr, placement);
  target.GetDistance(placement.position);
  const int count = target.GetPointCount();
  if (count < 0) std::abort();
  for (int i = -1; i <= count && i < 70; ++i) {
    target.GetPoint(i);
    target.HasHeading(i);
    target.GetHeading(i);
    target.GetHeadingMode(i);
  }
  if (const auto* object = dynamic_cast<const EObjectTarget*>(&target)) {
    object->GetApproachPoint(OstVector_cl(1000.0f, 0.0f, 0.0f), 10.0f);
    object->GetApproachPoint(placement.position, -5.0f);
  }
  std::unique_ptr<ETarget> copy = target.Clone();
  if (copy == nullptr || copy->GetKind() != target.GetKind()) std::abort();
  copy->SetPoint(0, placement.position);
  copy->IsReached(nullptr, placement);
}

void Query(ERouterPath& path) {
  const float length = path.GetLength();
  const float distances[] = {-1.0f, 0.0f, 0.5f * length, length, length + 10.0f, NAN, 25.0f};
  for (float s : distances) {
    path.GetPointAt(s);
    path.GetHeadingAt(s);
    path.GetFlagsAt(s);
    path.GetDirectionFlagsAt(s);
    const int index = path.GetIndexAt(s);
    if (index < -1 || index >= path.GetCount() || (index == -1) != path.IsEmpty()) std::abort();
    path.GetLookAheadDistance(s, 50.0f);
  }
  ERouterPath copy = path;
  const EBezierCurve curve(OstVector_cl(0.0f, 0.0f, 0.0f), OstVector_cl(5.0f, 5.0f, 0.0f),
                           OstVector_cl(10.0f, 0.0f, 0.0f));
  const int count = copy.GetCount();
  copy.ReplaceSection(0, count - 1, curve, ERouterPath::kForward, false);
  copy.ReplaceSection(count / 3, count / 2, curve, ERouterPath::kReverse, true);
  copy.AddWaypoint(OstVector_cl(1.0f, 2.0f, 3.0f), 90.0f, ERouterPath::kForward);
  copy.AddCurve(OstVector_cl(10.0f, 0.0f, 0.0f), curve, ERouterPath::kReverse);
  copy.GetPointAt(copy.GetLength());
  copy.SetKind(ERouterPath::kCurves);
  if (copy.GetCurveCount() < copy.GetCount()) std::abort();
  copy.GetHeadingAt(1.0f);
  copy.SetKind(ERouterPath::kPolyline);
  if (copy.GetCurveCount() != 0) std::abort();
}

// Reads the record as the target class made by make; what was read is
// queried and round-tripped, what was refused must still answer.
void ReadTarget(const Scratch& scratch, const std::function<std::unique_ptr<ETarget>()>& make) {
  std::unique_ptr<ETarget> target = make();
  const bool read =
      ReadFile(scratch.Input().Url(), [&](ESerializer& in) { return target->SerializeFrom(in); });
  Query(*target);
  if (!read) return;
  std::unique_ptr<ETarget> again = make();
  scratch.RoundTrip([&](ESerializer& out) { return target->SerializeTo(out); },
                    [&](ESerializer& in) { return again->SerializeFrom(in); },
                    [&](ESerializer& out) { return again->SerializeTo(out); });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  BLLogFile::SetPathSource(nullptr);
  g_console = new fuzz_files::QuietConsole();
  BLSetConsole(g_console);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const Scratch scratch;
  const std::vector<uint8_t> file = fuzz_files::SerializerFile(data, size);
  scratch.Input().Write(file.data(), file.size());

  ReadTarget(scratch, [] { return std::make_unique<EPointTarget>(); });
  ReadTarget(scratch, [] { return std::make_unique<EMultiPointTarget>(); });
  ReadTarget(scratch, [] { return std::make_unique<EObjectTarget>(); });

  // With the kind in front, as a search or an action keeps its target.
  std::unique_ptr<ETarget> owned;
  if (ReadFile(scratch.Input().Url(), [&](ESerializer& in) { return ETarget::Read(in, owned); }) &&
      owned != nullptr) {
    Query(*owned);
    std::unique_ptr<ETarget> again;
    scratch.RoundTrip([&](ESerializer& out) { return ETarget::Write(out, owned.get()); },
                      [&](ESerializer& in) { return ETarget::Read(in, again); },
                      [&](ESerializer& out) { return ETarget::Write(out, again.get()); });
  }

  ERouterPath path;
  const bool read =
      ReadFile(scratch.Input().Url(), [&](ESerializer& in) { return path.SerializeFrom(in); });
  if (read) {
    if (path.GetCount() > ERouterPath::kMaxWaypoints) std::abort();
    ERouterPath again;
    scratch.RoundTrip([&](ESerializer& out) { return path.SerializeTo(out); },
                      [&](ESerializer& in) { return again.SerializeFrom(in); },
                      [&](ESerializer& out) { return again.SerializeTo(out); });
  }
  Query(path);
  return 0;
}
