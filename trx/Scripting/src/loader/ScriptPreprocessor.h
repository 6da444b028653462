// The script loader's text passes: the tokenizer, and the preprocessor that
// gives scripts the `object` declaration (a named singleton of a class
// derived from an API script class, its base constructor told the class and
// object name), drops preprocessor directives, makes every member of an
// object public and refuses templates. Every text it inserts is followed by
// a "#line" directive, so the compiler's lines stay the file's.
//
// The text is a script file wrapped in its process's namespace: its first
// line is the namespace's opening line, so line k of the file is line k + 1
// of the text; the "#line" values give the file's numbers.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct ScriptToken {
  enum Kind {
    kEnd = -1,  // no text: only a prefix, at the end of the text
    kWord = 0,  // letters, digits and "_"
    kSemicolon = 1,
    kColon = 2,
    kOpenParen = 3,
    kCloseParen = 4,
    kOpenBrace = 5,
    kCloseBrace = 6,
    kTilde = 7,
    kString = 8,
    // Any other character, a newline, a lone "/", a backslash with the
    // character after it, the line end of a line comment.
    kOther = 9,
  };

  std::string text;
  // The blanks, comments and dropped directives read before the text. A
  // dropped directive leaves its line ends here.
  std::string prefix;
  // The line of the text on which the token's scan began, from 1.
  int line = 1;
  int kind = kEnd;
  // A blank, tab or carriage return went to the prefix, or the token is a
  // newline.
  bool spaced = false;
};

// The tokens of the text up to its first zero byte or its end. The last
// token may be incomplete (an unclosed string or comment).
std::vector<ScriptToken> ScriptTokenize(const char* text, size_t size);

enum class ScriptPreprocessResult {
  kDone,
  // A "template": refused with its console line, which is the only one.
  kTemplate,
  // The text ends inside an object header, after a "private" or
  // "protected" label or inside a constructor, or an object header lacks
  // its name or colon: the caller reports the load as failed.
  kMalformed,
};

// Rewrites the text in place (left as it was unless the result is kDone).
ScriptPreprocessResult ScriptPreprocess(std::string* text);
