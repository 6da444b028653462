// Sounds for the objects' tests: every sample played is kept under its id
// (from 1) with its path, position, looping flag and followed actor, and
// whether it still plays; the files that exist are a set the test fills.
// Installs itself on construction and restores the default on destruction.
#pragma once

#include "objects/core/EObjectSoundServices.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace objects_test {

class FakeObjectSoundServices : public EObjectSoundServices {
 public:
  struct Sample {
    std::string path;
    std::string secondPath;
    OstVector_cl position{0.0f, 0.0f, 0.0f};
    bool looping = false;
    bool is3D = true;
    EActor* actor = nullptr;
    bool playing = true;
    int positionUpdates = 0;
  };

  FakeObjectSoundServices() { EObjectSoundServices::Set(this); }
  ~FakeObjectSoundServices() override { EObjectSoundServices::Set(nullptr); }
  FakeObjectSoundServices(const FakeObjectSoundServices&) = delete;
  FakeObjectSoundServices& operator=(const FakeObjectSoundServices&) = delete;

  SampleId PlaySample3D(const char* path, const OstVector_cl& position, bool looping) override {
    Sample sample;
    sample.path = path != nullptr ? path : "";
    sample.position = position;
    sample.looping = looping;
    return Add(sample);
  }
  SampleId PlaySample3DAndReplace(const char* firstPath, const char* secondPath,
                                  const OstVector_cl& position) override {
    Sample sample;
    sample.path = firstPath != nullptr ? firstPath : "";
    sample.secondPath = secondPath != nullptr ? secondPath : "";
    sample.position = position;
    return Add(sample);
  }
  SampleId PlaySampleAttached(const char* path, EActor* actor, bool looping) override {
    Sample sample;
    sample.path = path != nullptr ? path : "";
    sample.actor = actor;
    sample.looping = looping;
    return Add(sample);
  }
  SampleId PlaySample(const char* path, bool looping) override {
    Sample sample;
    sample.path = path != nullptr ? path : "";
    sample.looping = looping;
    sample.is3D = false;
    return Add(sample);
  }
  void StopSample(SampleId id) override {
    if (Sample* found = Find(id)) found->playing = false;
  }
  bool IsPlaying(SampleId id) override {
    const Sample* found = Find(id);
    return found != nullptr && found->playing;
  }
  void UpdatePosition(SampleId id, const OstVector_cl& position) override {
    if (Sample* found = Find(id)) found->position = position, ++found->positionUpdates;
  }
  bool FileExists(const char* path) override {
    asked.push_back(path != nullptr ? path : "");
    return path != nullptr && files.count(path) != 0;
  }

  Sample* Find(SampleId id) {
    auto it = samples.find(id);
    return it != samples.end() ? &it->second : nullptr;
  }
  // The paths of the samples played, in order.
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    for (const auto& entry : samples) paths.push_back(entry.second.path);
    return paths;
  }

  // Refuses to play (every play gives 0) while set.
  bool refuse = false;
  std::map<SampleId, Sample> samples;
  std::set<std::string> files;
  std::vector<std::string> asked;

 private:
  SampleId Add(const Sample& sample) {
    if (refuse) return 0;
    const SampleId id = ++m_lastId;
    samples[id] = sample;
    return id;
  }
  SampleId m_lastId = 0;
};

}  // namespace objects_test
