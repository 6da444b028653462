// The program started as the entry starts it, in the mode the test names,
// from a program folder (this binary beside a copy of
// the base data and of the demo modification, the folder the program takes
// as its own), and driven frame by frame with injected desktop events only:
// what the desktop itself reports is ignored.
//
// One start per process (the base library starts once). Started anywhere
// else, the binary makes that folder under the temporary folder (copies of
// the build tree's base data and demo modification, a link to itself, its
// own configuration and runtime folders), runs itself from there with the
// same arguments and removes it again.
#pragma once

#include <string>
#include <vector>

namespace editor_demo {

// DirectInput-style key numbers (the PC set-1 scan codes).
namespace keys {
constexpr int kEscape = 0x01;
constexpr int kBackspace = 0x0E;
constexpr int kTab = 0x0F;
constexpr int kEnter = 0x1C;
constexpr int kLeftControl = 0x1D;
constexpr int kLeftShift = 0x2A;
constexpr int kA = 0x1E;
constexpr int kS = 0x1F;
constexpr int kL = 0x26;
constexpr int kY = 0x15;
constexpr int kZ = 0x2C;
constexpr int kF1 = 0x3B;
constexpr int kF2 = 0x3C;
constexpr int kF3 = 0x3D;
constexpr int kF4 = 0x3E;
constexpr int kF7 = 0x41;
constexpr int kF9 = 0x43;
constexpr int kDelete = 0xD3;
}  // namespace keys

// Whether the binary runs from a program folder with the base data and the
// demo modification; the run from one made for it, its exit status.
bool InProgramFolder();
int RunInProgramFolder(int argc, char** argv);

class Driver {
 public:
  static Driver& Get();

  // Starts the program with the command line ("-editor" or "-game") once;
  // false (with Why) when it did not start or another mode runs already.
  bool Start(const char* commandLine);
  void Stop();
  const std::string& Why() const { return m_why; }
  bool Started() const { return m_started && !m_ended; }

  // The program folder (ending in "/"), and the demo modification's folder
  // in it.
  const std::string& Root() const { return m_root; }
  std::string ModPath(const std::string& relative) const {
    return m_root + "mods/Demo/" + relative;
  }

  // Frames of the program's main loop; false once the program has ended.
  // Only the last one is drawn (a picture may follow); the ones before run
  // as the program's frames not drawn do (Ostra::Video.SetDrawing): the
  // same frames, only no pictures, which are what costs.
  bool Frames(int count);

  // Injected input; each is followed by a frame (not drawn) so that the
  // toolkit sees the events in their order.
  void Move(int x, int y);
  // A button pressed or released where the pointer is.
  void Button(int button, bool pressed);
  void Click(int x, int y, int button = 1);
  void DoubleClick(int x, int y);
  void Drag(int x0, int y0, int x1, int y1, int button = 1, int steps = 4);
  void Press(int key);
  void PressTimes(int key, int times);
  void Chord(int modifier, int key);
  void Type(const std::string& text);
  void Wheel(int notches);

  // The picture of the last frame (RGB, rows bottom first, as the golden
  // comparison takes them); empty (0 x 0) when that frame was not drawn.
  std::vector<unsigned char> Picture(int* width, int* height);

  // The console's command line run as typed.
  bool Run(const std::string& line);
  // The lines the program logged since it started (and since ClearLog).
  std::vector<std::string> Log() const;
  bool Logged(const std::string& text) const;

 private:
  Driver() = default;
  // One frame, drawn or not.
  void Step(bool drawn);
  std::string m_root;
  std::string m_why;
  std::string m_mode;
  bool m_started = false;
  bool m_ended = false;
  bool m_lastDrawn = false;
};

}  // namespace editor_demo
