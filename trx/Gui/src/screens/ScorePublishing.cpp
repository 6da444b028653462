/*
 * Builds the web address that carries a score to the highscore service and opens it through the
 * desktop's xdg-open, started as a detached process. The service's base address is a console
 * variable that starts out empty, which turns publishing off. Publishing first makes sure of the
 * address and the opener, then leaves full screen, minimizes the game, opens the page and puts the
 * screen mode back once the window returns. One address check serves the variable's changes, the
 * enabled test and the address building, so each of them applies the same rules.
 */
#include "Gui/screens/ScorePublishing.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "baselib/console/BLConsole.h"
#include "baselib/console/BLConsoleVar.h"
#include "gfx/engine/RendererVars.h"
#include "Gui/services/UIGameServices.h"
#include "platform/Process.h"

namespace {

constexpr const char kScheme[] = "https://";
constexpr const char kPath[] = "/highscore/highscore.php?score=";

// A service address only: anything else is refused and the old value kept.
bool CheckServiceAddress(BLConsoleVar* /*var*/, int phase, const char* value) {
  // Only the call made before the change can refuse a value; calls in other phases just agree.
  if (phase != BLConsoleVar::kBeforeChange) return true;
  // Null and empty pass, so that publishing can be turned off again.
  if (value == nullptr || value[0] == 0 || IsHighscoreServiceAddress(value)) return true;
  BLGetConsole()->PrintLog("?tx_highscore_url takes only an https:// address\n");
  return false;
}

int StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  const int pid = platform::StartProcess(program, arguments);
  if (pid > 0) platform::DetachProcess(pid);
  return pid;
}

// Every start of the opener goes through this pointer, which SetScoreOpenerStart can replace. A
// replacement must return a number above 0 for success, as StartDetached does with its process id.
ScoreOpenerStart g_start = &StartDetached;

}  // namespace

BLConsoleVar tx_highscore_url("tx_highscore_url", "", BLConsoleVar::kPersistent,
                              &CheckServiceAddress);

bool IsHighscoreServiceAddress(const char* address) {
  if (address == nullptr) return false;
  const size_t schemeLength = sizeof kScheme - 1;
  if (std::strncmp(address, kScheme, schemeLength) != 0) return false;
  const char* host = address + schemeLength;
  // A host comes first: not a path, port or query.
  if (host[0] == 0 || host[0] == '/' || host[0] == ':' || host[0] == '?' || host[0] == '#')
    return false;
  for (const char* c = host; *c != 0; ++c) {
    const unsigned char ch = static_cast<unsigned char>(*c);
    // Spaces, control characters, quotes, backslashes, angle brackets and all bytes outside ASCII
    // are refused, so an international address has to be given in its encoded form. Ports and
    // paths are allowed after the first host character.
    if (ch <= 0x20 || ch >= 0x7F || ch == '"' || ch == '\'' || ch == '\\' || ch == '<' ||
        ch == '>' || ch == '`')
      return false;
  }
  return true;
}

std::string PercentEncode(const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    // Without the cast a byte such as 0xE9 could be negative and index before the start of kHex.
    // As unsigned it gives 14 and 9, so "%E9".
    const unsigned char ch = static_cast<unsigned char>(c);
    const bool unreserved = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                            (ch >= '0' && ch <= '9') || ch == '-' || ch == '.' || ch == '_' ||
                            ch == '~';
    if (unreserved) {
      out += c;
    } else {
      out += '%';
      out += kHex[ch >> 4];
      out += kHex[ch & 0x0F];
    }
  }
  return out;
}

std::string HighscoreAddress(const char* baseAddress, const std::string& scoreParameter) {
  if (!IsHighscoreServiceAddress(baseAddress)) return std::string();
  std::string base(baseAddress);
  // "https://host/" and "https://host" give the same address.
  while (!base.empty() && base.back() == '/') base.pop_back();
  // The parameter "a&b" becomes "a%26b": encoding keeps characters such as & and # from ending the
  // score value early.
  return base + kPath + PercentEncode(scoreParameter);
}

bool IsScorePublishingEnabled() {
  return IsHighscoreServiceAddress(tx_highscore_url.GetString());
}

bool OpenHighscoreAddress(const std::string& scoreParameter) {
  const std::string address = HighscoreAddress(tx_highscore_url.GetString(), scoreParameter);
  if (address.empty()) return false;
  const std::string opener = FindProgramOnPath("xdg-open");
  if (opener.empty()) {
    BLGetConsole()->PrintLog("?No xdg-open to open the highscore service with\n");
    return false;
  }
  return g_start(opener, {address}) > 0;
}

bool PublishScore(const std::string& scoreParameter) {
  if (!IsScorePublishingEnabled()) return false;
  // Looked up before the screen is touched, so a missing opener doesn't minimize the game for
  // nothing.
  if (FindProgramOnPath("xdg-open").empty()) {
    BLGetConsole()->PrintLog("?No xdg-open to open the highscore service with\n");
    return false;
  }
  UIGameServices* game = UIGameServices::Get();
  // The browser is shown over a windowed game at the desktop's size.
  const bool fullscreen = r_fullscreen.GetInt() != 0;
  // Kept now because both variables may be overwritten below; the last steps restore them.
  const int xres = r_xres.GetInt();
  const int yres = r_yres.GetInt();
  int width = 0, height = 0;
  game->AppGetDesktopSize(width, height);
  // A size that isn't positive means the desktop is unknown; the current resolution then stays and
  // only full screen is left.
  if (width > 0 && height > 0) {
    r_xres.SetInt(width);
    r_yres.SetInt(height);
  }
  r_fullscreen.SetBool(false);
  game->QuenvikWrapperChangeScreenMode();
  game->AppMinimizeWindow();
  game->AppSleep(1000);
  OpenHighscoreAddress(scoreParameter);
  // The old mode must not come back before this wait ends, or the game would change modes while
  // the browser is in use.
  game->AppWaitForWindowReturn();
  r_fullscreen.SetBool(fullscreen);
  r_xres.SetInt(xres);
  r_yres.SetInt(yres);
  game->QuenvikWrapperChangeScreenMode();
  return true;
}

void SetScoreOpenerStart(ScoreOpenerStart start) {
  // Null brings back the normal start, so g_start can always be called.
  g_start = start != nullptr ? start : &StartDetached;
}

std::string FindProgramOnPath(const char* name) {
  const char* path = std::getenv("PATH");
  if (name == nullptr || name[0] == 0 || path == nullptr) return std::string();
  const std::string folders(path);
  size_t start = 0;
  // For "/a:/b", of size 5, the start goes 0, 3, 6 and the loop ends. A start equal to the size is
  // an empty last entry and is skipped below.
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    // An empty entry is the working folder, which is never searched here.
    if (end > start) {
      const std::filesystem::path candidate =
          std::filesystem::path(folders.substr(start, end - start)) / name;
      // With an error code, a folder that is missing or can't be read is passed over instead of
      // throwing.
      std::error_code ec;
      const auto status = std::filesystem::status(candidate, ec);
      // Links are followed, so a link to a program counts. One execute bit is enough, whether for
      // owner, group or others.
      if (!ec && std::filesystem::is_regular_file(status) &&
          (status.permissions() &
           (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
            std::filesystem::perms::others_exec)) != std::filesystem::perms::none)
        return candidate.string();
    }
    start = end + 1;
  }
  return std::string();
}
