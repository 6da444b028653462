// BLTerminalConsole: the console on the program's terminal. Its lines go to
// standard output, each once, when the console refreshes (so lines printed
// while the update is deferred come out together when it resumes); trailing
// newlines and carriage returns of a line are not written, the line break is
// the terminal's. On a terminal a line's mark is shown as its colour instead
// of its character; elsewhere (a pipe, a file) the line is written as stored,
// mark included.
//
// Command lines come from standard input when it is a terminal or when the
// console is asked to read it: the main loop calls PumpInput, which takes what
// is there without waiting and executes each complete line (BLCommand.h).
#pragma once

#include "baselib/console/BLConsole.h"

#include <string>

class BLTerminalConsole : public BLConsole {
 public:
  enum class Input {
    kWhenTerminal,  // read the input when it is a terminal
    kAlways,
    kNever
  };
  // The longest input line kept; the rest of a longer line is dropped.
  static constexpr int kMaxInputLength = 255;

  // inputFd and outputFd stay open and owned by the caller.
  explicit BLTerminalConsole(Input input = Input::kWhenTerminal, int inputFd = 0, int outputFd = 1);

  // Reads the input that is ready without blocking and submits each complete
  // line. Nothing is read while the console is disabled or after the input
  // has ended. Returns the number of lines submitted.
  int PumpInput();
  // An entered line: unless empty it goes into the history, the view scrolls
  // to the end, the line is echoed as ">line", the input is cleared, and the
  // line runs as a command line. Returns what the execution returned (true
  // for an empty line).
  bool SubmitInput(const BLString& line);

  bool ReadsInput() const { return m_readInput; }
  // True when the output is a terminal, which gets colours.
  bool UsesColour() const { return m_colour; }

  void AddLine(const BLString& text) override;
  void CopyFrom(BLConsole& other) override;
  void Clear() override;
  void Refresh() override;
  // The partly entered line (what was read after the last line break).
  void SetInputText(const BLString& text) override;
  BLString GetInputText() override;
  void ScrollUp(int numLines) override;
  void ScrollDown(int numLines) override;
  void Enable(bool enabled) override { SetEnabledFlag(enabled); }
  void Activate() override {}

 private:
  void WriteLine(const BLString& line);
  void WriteAll(const std::string& text);

  int m_inputFd;
  int m_outputFd;
  bool m_readInput;
  bool m_colour;
  bool m_inputEnded = false;
  // Lines added since the last refresh, newest last.
  int m_numPending = 0;
  std::string m_input;
  bool m_dropping = false;  // the current input line went past the limit
};
