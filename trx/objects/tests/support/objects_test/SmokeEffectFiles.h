// The effect file of emitter children in object tests, served from memory:
// "Emitters/smoke.xml" has two layers; every other file cannot be opened
// and nothing is written.
#pragma once

#include "baselib/xml/XmlFileAccess.h"

#include <string>
#include <vector>

namespace objects_test {

class SmokeEffectFiles : public XmlFileAccess {
 public:
  ReadResult ReadFile(const char* path, size_t maxBytes,
                      std::vector<unsigned char>* bytes) override {
    const std::string name = path != nullptr ? path : "";
    const std::string wanted = "Emitters/smoke.xml";
    if (name.size() < wanted.size() ||
        name.compare(name.size() - wanted.size(), wanted.size(), wanted) != 0) {
      return ReadResult::kCannotOpen;
    }
    const std::string text =
        "<?xml version=\"1.0\" ?>\n<effect version=\"0.1\">"
        "<layer><maxparticles count=\"4\" /></layer>"
        "<layer><maxparticles count=\"2\" /></layer></effect>\n";
    if (text.size() > maxBytes) return ReadResult::kTooLarge;
    bytes->assign(text.begin(), text.end());
    return ReadResult::kRead;
  }
  bool WriteFile(const char* path, const void* data, size_t size) override {
    (void)path, (void)data, (void)size;
    return false;
  }
};

}  // namespace objects_test
