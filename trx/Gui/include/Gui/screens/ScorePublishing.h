// Publishing a free-play score: the highscore service's address is the
// persistent variable tx_highscore_url (scheme and host, empty by default:
// publishing is off); only "https://" addresses are taken. The score
// parameter is percent-encoded into the fixed path and query, and the
// address is handed to the desktop's opener ("xdg-open", found on PATH) as
// one argument of an argument vector, never through a shell.
#pragma once

#include <string>
#include <vector>

class BLConsoleVar;
extern BLConsoleVar tx_highscore_url;

// Whether the text is a service address the variable takes: "https://"
// followed by a host and nothing but printable ASCII without blanks, quotes
// or backslashes.
bool IsHighscoreServiceAddress(const char* address);

// Every byte but the unreserved characters (letters, digits, "-", ".", "_",
// "~") as "%XX" with upper-case hex digits.
std::string PercentEncode(const std::string& text);

// The base address, the path "/highscore/highscore.php?score=" and the
// encoded parameter; empty when the base is not a service address.
std::string HighscoreAddress(const char* baseAddress, const std::string& scoreParameter);

// Whether publishing is on (tx_highscore_url holds a service address).
bool IsScorePublishingEnabled();

// Opens the service's address for the parameter in the desktop's browser.
// False, with nothing started, when publishing is off or no opener is
// found; the opener's own failure is not waited for.
bool OpenHighscoreAddress(const std::string& scoreParameter);

// Publishes the score parameter: the screen mode windowed at the desktop's
// size, the game window minimised and a second's pause, the address opened,
// then a wait until the player returns to the game window, and the screen
// mode put back. False, with nothing changed, when publishing is off or no
// opener is found; the opener's own failure is not reported.
bool PublishScore(const std::string& scoreParameter);

// How the opener is started: the program's host path and its arguments
// (argv[0] excluded); the process id or -1. Tests install a recording one;
// null puts platform::StartProcess with DetachProcess back.
using ScoreOpenerStart = int (*)(const std::string& program,
                                 const std::vector<std::string>& arguments);
void SetScoreOpenerStart(ScoreOpenerStart start);

// The first executable file of the name in the PATH's folders; empty when
// there is none.
std::string FindProgramOnPath(const char* name);
