// VTextureRenderer: the decoder behind a VVideoTexture. It reads a video file
// of the virtual file system through a custom FFmpeg I/O context, demuxes and
// decodes it on a decoder thread of its own, converts each frame with
// swscale to BGR24 with rows bottom first and a pitch of (width * 3 + 3)
// rounded down to a multiple of 4, and hands it to the main thread in the
// staging buffer under the frame-pending flag. Frames are handed over at
// their presentation times; one that is due while a frame is still pending
// is dropped. At the end of the stream it posts the "complete" event.
//
// Only the MPEG-1/2 program and elementary stream demuxers and the MPEG-1/2
// video decoders are allowed; any other format is refused at Open.
//
// Threads: Open, Run, Pause, Rewind, TakeEvent, the frame calls and the
// destructor belong to the main thread. The decoder thread and the main
// thread share the staging buffer and the pending flag (release/acquire:
// the decoder writes the buffer only while no frame is pending and then sets
// the flag; the main thread reads it only while the flag is set and then
// clears it) and the control block under the mutex.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class BLFile;

class VTextureRenderer {
 public:
  // The events TakeEvent gives.
  enum Event { kEventNone = 0, kEventComplete = 1 };
  // The steps of Open; a failure names the step and the FFmpeg error code.
  enum Step {
    kStepNone = 0,
    kStepContext,  // the demuxer's context and the I/O context
    kStepSource,   // the file and the demuxer
    kStepStream,   // the stream information and a video stream
    kStepDecoder,  // an allowed decoder for the stream
    kStepConnect,  // the decoder opened and the converter made
  };
  struct OpenError {
    Step step = kStepNone;
    int code = 0;
  };

  // A renderer without a decoder, of a width x height video: frames come
  // through Deliver and the end through PostComplete.
  VTextureRenderer(int width, int height);
  // Joins the decoder thread and frees the FFmpeg objects and the file.
  ~VTextureRenderer();
  VTextureRenderer(const VTextureRenderer&) = delete;
  VTextureRenderer& operator=(const VTextureRenderer&) = delete;

  // Opens the file of the virtual path as a video; null with the failing
  // step and code in error otherwise (nothing is left behind). The decoder
  // thread starts paused at the first Run.
  static std::unique_ptr<VTextureRenderer> Open(const char* videoFile, OpenError& error);

  // Lets the decoder run, or pauses it where it is. Run answers 0 or an
  // FFmpeg error code (a decoder thread that cannot start).
  int Run();
  void Pause();
  // Goes back to the start of the video; the decoder carries it out.
  void Rewind();
  // One waiting event, or kEventNone.
  int TakeEvent();
  // Posts the "complete" event (what the decoder does at the end).
  void PostComplete();

  // A frame of pitch * height bytes (BGR, rows bottom first) into the
  // staging buffer and the pending flag set; false, and nothing copied, when
  // a frame is pending.
  bool Deliver(const uint8_t* frame);
  // The pending frame, or null when none is pending.
  const uint8_t* PendingFrame() const;
  // Clears the pending flag after the pending frame was read.
  void ReleaseFrame();

  // Decodes up to maxFrames frames on the calling thread, without waiting
  // for their times, converting each into the staging buffer (nothing is
  // marked pending); for a renderer whose decoder thread never ran. Answers
  // the frames decoded.
  int DecodeFrames(int maxFrames);

  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetPitch() const { return m_pitch; }
  // Frames handed over, frames dropped because one was pending, and
  // rewinds the decoder carried out (the decoder thread writes them).
  int64_t GetFramesHanded() const { return m_handed.load(); }
  int64_t GetFramesDropped() const { return m_dropped.load(); }
  int GetRewinds() const { return m_rewinds.load(); }

  static int PitchOf(int width) { return (width * 3 + 3) & ~3; }

 private:
  struct Decoder;

  // The decoded frame into the staging buffer; false for a frame that does
  // not fit the stream's size and layout.
  bool Convert();
  void DecoderLoop();

  int m_width;
  int m_height;
  int m_pitch;
  std::vector<uint8_t> m_staging;
  std::atomic<bool> m_pending{false};
  std::atomic<int64_t> m_handed{0};
  std::atomic<int64_t> m_dropped{0};
  std::atomic<int> m_rewinds{0};

  std::unique_ptr<Decoder> m_decoder;
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  bool m_running = false;      // under m_mutex
  bool m_rewindAsked = false;  // under m_mutex
  bool m_quit = false;         // under m_mutex
  std::deque<int> m_events;    // under m_mutex
};
