// BLConsole: where every diagnostic and user-visible line of the program
// goes. A console keeps the last 500 lines (oldest first) and the last 50
// entered commands, formats printf-style (BLFormat.h rules) through its own
// buffer of 2048 characters under its lock, and may append each line to the
// log file (BLLogFile).
//
// The first character of a line may be a mark that a console shows as a
// colour instead of printing it: "?" error, "!" warning, "&" highlighted,
// ">" echoed input, "|" completion candidate.
//
// Print, PrintLog, Log and the Debug forms, CopyFrom and Refresh may be
// called from any thread; they hold the console's lock (which the same thread
// may take again, so an output callback may print).
//
// The program's console is reached through BLGetConsole, which is never null:
// until a console is installed (and again after it is removed) it is the
// start-up BLLogConsole, which writes nowhere but the log file and the
// output callback.
#pragma once

#include "baselib/text/BLFormat.h"
#include "baselib/text/BLString.h"

#include <cstdarg>
#include <mutex>
#include <vector>

class BLConsole {
 public:
  static constexpr int kNumLines = 500;
  static constexpr int kNumHistory = 50;
  // Longer formatted text is cut to this many characters.
  static constexpr int kMaxPrintLength = 2048;

  // Receives each new line (the console's lock is held).
  using OutputCallback = void (*)(const BLString& line);
  // The lines and the history entries, oldest first; every entry exists.
  using LineArray = std::vector<BLString*>;

  BLConsole();
  virtual ~BLConsole();
  BLConsole(const BLConsole&) = delete;
  BLConsole& operator=(const BLConsole&) = delete;

  virtual LineArray& GetLines() { return m_lines; }
  virtual const LineArray& GetLines() const { return m_lines; }
  virtual const LineArray& GetHistory() const { return m_history; }
  virtual int GetHistoryCount() const { return m_historyCount; }
  virtual void SetHistoryCount(int count);
  // -1 while no history entry is selected.
  virtual int GetHistoryCursor() const { return m_historyCursor; }
  virtual void SetHistoryCursor(int cursor) { m_historyCursor = cursor; }
  // Index of the first line shown.
  virtual int GetScrollPos() const { return m_scrollPos; }
  virtual void SetScrollPos(int pos) { m_scrollPos = pos; }
  virtual void SetEnabledFlag(bool enabled) { m_enabled = enabled; }

  // Drops the oldest line, appends a copy of text as the newest and hands it
  // to the output callback.
  virtual void AddLine(const BLString& text);
  // An entered command: an entry equal to it (case-insensitive) moves to the
  // end; otherwise it is appended, the oldest entry making room when all 50
  // are used.
  virtual void AddHistory(const BLString& command);
  // The lines the display shows at once; 0 without a display.
  virtual int GetVisibleLineCount() const { return 0; }

  // Takes over another console's lines, history and output callback (the
  // console that replaces it as the program's console), then refreshes.
  virtual void CopyFrom(BLConsole& other);
  // Empties all 500 lines.
  virtual void Clear();

  // Print: to the console only. PrintLog: to the console and the log file;
  // one trailing newline is dropped, so the file gets exactly one. Log: to
  // the log file only, as formatted (a trailing newline gives an empty line
  // there). The Debug forms do the same while s_debug is on, else nothing.
  template <class... Args>
  void Print(const char* format, const Args&... args) {
    PrintChecked(format, BLFormatArg(args)...);
  }
  template <class... Args>
  void PrintLog(const char* format, const Args&... args) {
    PrintLogChecked(format, BLFormatArg(args)...);
  }
  template <class... Args>
  void Log(const char* format, const Args&... args) {
    LogChecked(format, BLFormatArg(args)...);
  }
  template <class... Args>
  void DebugPrint(const char* format, const Args&... args) {
    if (DebugOn()) PrintChecked(format, BLFormatArg(args)...);
  }
  template <class... Args>
  void DebugPrintLog(const char* format, const Args&... args) {
    if (DebugOn()) PrintLogChecked(format, BLFormatArg(args)...);
  }
  template <class... Args>
  void DebugLog(const char* format, const Args&... args) {
    if (DebugOn()) LogChecked(format, BLFormatArg(args)...);
  }
  // The va_list forms behind them.
  virtual void PrintV(const char* format, va_list args);
  virtual void PrintLogV(const char* format, va_list args);
  virtual void LogV(const char* format, va_list args);

  // The display operations of the console kinds.
  virtual void Refresh() = 0;
  virtual void SetInputText(const BLString& text) = 0;
  virtual BLString GetInputText() = 0;
  virtual void ScrollUp(int numLines) = 0;
  virtual void ScrollDown(int numLines) = 0;
  virtual void Enable(bool enabled) = 0;
  virtual bool IsEnabled() const { return m_enabled; }
  virtual void Activate() = 0;
  // While set, printing does not refresh; clearing it refreshes at once.
  virtual void SetDeferUpdate(bool defer);
  virtual void Show(bool show) { (void)show; }
  virtual bool IsActive() const { return false; }
  virtual bool HasWindow() const { return false; }
  virtual void SetOutputCallback(OutputCallback callback);

  // The console's lock, for callers that print several lines as one block.
  std::recursive_mutex& GetLock() { return m_lock; }

 protected:
  bool IsDeferringUpdate() const { return m_deferUpdate; }
  OutputCallback GetOutputCallback() const { return m_outputCallback; }

 private:
  static bool DebugOn();
  void PrintChecked(const char* format, ...);
  void PrintLogChecked(const char* format, ...);
  void LogChecked(const char* format, ...);
  // Formats into the format buffer (held under the lock), cut at 2048.
  void Format(const char* format, va_list args);

  LineArray m_lines;
  LineArray m_history;
  int m_historyCount = 0;
  int m_historyCursor = -1;
  bool m_enabled = true;
  bool m_deferUpdate = false;
  int m_scrollPos = 0;
  BLString m_formatBuffer;
  std::recursive_mutex m_lock;
  OutputCallback m_outputCallback = nullptr;
};

// The console without a display: it keeps no lines, only hands each line to
// the output callback (and PrintLog's to the log file). It serves from
// static construction until the program installs its console.
class BLLogConsole : public BLConsole {
 public:
  void AddLine(const BLString& text) override;
  void Refresh() override {}
  void SetInputText(const BLString& text) override { (void)text; }
  BLString GetInputText() override { return BLString(); }
  void ScrollUp(int numLines) override { (void)numLines; }
  void ScrollDown(int numLines) override { (void)numLines; }
  void Enable(bool enabled) override { (void)enabled; }
  void Activate() override {}
};

// The program's console; never null.
BLConsole* BLGetConsole();
// Installs console as the program's console (the caller keeps ownership);
// null returns to the start-up console.
void BLSetConsole(BLConsole* console);
// The start-up console, made on first use and kept until the program ends,
// so that messages of static destructors still have a console.
BLLogConsole* BLGetStartupConsole();
