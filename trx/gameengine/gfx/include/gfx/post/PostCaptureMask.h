// PostCaptureMask: the screen capture that MotionBlur and Nightvision lay
// over the next frames. It is an engine screen mask of 24 bits per pixel
// whose width and height are the smallest powers of two not below the
// screen's; Capture copies the current screen into it. Its opacity per frame
// is min(0.5 ^ (frame time / half-life), limit), the frame time being the
// engine timer's last frame in seconds, so the captured image fades by half
// every half-life. Main thread only.
#pragma once

class OstScreenMask_cl;

class PostCaptureMask {
 public:
  PostCaptureMask() = default;
  // Deletes the engine mask.
  ~PostCaptureMask();
  PostCaptureMask(const PostCaptureMask&) = delete;
  PostCaptureMask& operator=(const PostCaptureMask&) = delete;

  // Takes the screen's size into the mask size (GetWidth, GetHeight) and
  // makes a new, hidden, black engine mask of that size in place of the
  // old one. False (and no mask) when the engine cannot make its texture.
  bool Create();
  // Lets go of the texture and deletes the engine mask.
  void Unload();
  // Copies the screen into the mask; nothing without a mask.
  void Capture();

  // min(0.5 ^ (frame time / halfLifeSec), limit); a half-life not above 0
  // gives 0 (the capture is gone at once).
  float Opacity(float halfLifeSec) const;

  OstScreenMask_cl* GetMask() const { return m_mask; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  float GetLimit() const { return m_limit; }
  void SetLimit(float limit) { m_limit = limit; }

 private:
  OstScreenMask_cl* m_mask = nullptr;
  int m_width = 0, m_height = 0;
  float m_limit = 0.95f;
};
