// What the preview sets ask of the editor's main object: its view flags, the
// 32-bit hide/show word of its view menu. The editor installs its answer
// while it runs; without one no flag is set. Main thread only.
#pragma once

#include <cstdint>

class EPreviewViewFlags {
 public:
  // "Hide &Ceilings": the ceilings of enterable houses are left out.
  static constexpr uint32_t kHideCeilings = 0x1;

  virtual ~EPreviewViewFlags() = default;
  virtual uint32_t GetViewFlags() const = 0;

  // The installed answer (not owned), or null.
  static EPreviewViewFlags* Get();
  static void Set(EPreviewViewFlags* flags);
  // The installed answer's word; 0 without one.
  static uint32_t Current();
};
