// SpecDigest: the program's own mixing function over the Specs files, whose
// value the key file Specs/xml.key holds for the files as they ship. It
// tells a damaged or edited Specs file from the shipped one; it is no
// authentication (anyone can compute it), so nothing may trust it as proof
// of origin. tools/make_spec_key writes the key with this same code.
#pragma once

#include <cstddef>
#include <cstdint>

class SpecDigest {
 public:
  // The files read, in this order, from the spec folder.
  static constexpr int kNumFiles = 14;
  static const char* const kFiles[kNumFiles];

  void Clear() { m_w[0] = m_w[1] = m_w[2] = m_w[3] = 0; }
  // One step with a byte.
  void Step(unsigned char c) { Mix(m_w[0] + c); }
  // One step without a byte.
  void Step() { Mix(m_w[0]); }
  void Feed(const unsigned char* bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) Step(bytes[i]);
    Step();
  }
  // The final step; its new word is the digest.
  uint32_t Finish() {
    Step();
    return m_w[3];
  }

 private:
  static constexpr uint32_t kMask[4] = {0x5A3C96E1u, 0x0F1E2D3Cu, 0xC3A55A3Cu, 0x96E15A3Cu};
  static constexpr uint32_t kMul[4] = {0x9E3779B1u, 0x85EBCA77u, 0xC2B2AE3Du, 0x27D4EB2Fu};
  static constexpr uint32_t kConstant = 0x165667B1u;

  void Mix(uint32_t first) {
    const uint32_t word = ((m_w[1] ^ kMask[1]) * kMul[1]) + ((m_w[2] ^ kMask[2]) * kMul[2]) -
                          ((first ^ kMask[0]) * kMul[0]) - ((m_w[3] ^ kMask[3]) * kMul[3]) -
                          kConstant;
    m_w[0] = m_w[1], m_w[1] = m_w[2], m_w[2] = m_w[3];
    m_w[3] = (word << 1) | (word >> 31);
  }

  uint32_t m_w[4] = {0, 0, 0, 0};
};

inline const char* const SpecDigest::kFiles[SpecDigest::kNumFiles] = {
    "animationinfo.xml", "audiocommands.xml", "audioprecache.xml", "audioscreams.xml",
    "awards.xml",        "campaign.xml",      "freeplaybase.xml",  "freeplayparameters.xml",
    "materials.xml",     "metastrings.xml",   "portraits.xml",     "protoprecache.xml",
    "terrain.xml",       "vehicles.xml"};
