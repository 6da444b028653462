// The tokenizer's scan states and the preprocessor's rewrite.
#include "loader/ScriptPreprocessor.h"

#include "baselib/console/BLConsole.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// States of the scan in ScriptTokenize. Comments and directives are gathered inside the token that
// follows them: leaving a block comment or a directive goes back to kStart with the same token
// still open.
enum class ScanState {
  kStart,
  kWord,
  kSlash,
  kLineComment,
  kBlockComment,
  kBlockStar,
  kString,
  kStringEscape,
  kEscape,
  kDirective,
  kDirectiveEscape,
};

// Plain ASCII ranges, independent of the locale. A byte of 0x80 or above is no word character and
// becomes a kOther token of its own.
bool IsWordChar(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Folds ASCII letters only. The length test comes first, so the loop can index both strings up to
// the same bound.
bool EqualsNoCase(const std::string& a, const char* b) {
  const size_t length = std::strlen(b);
  if (a.size() != length) return false;
  for (size_t i = 0; i < length; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool IsWord(const ScriptToken& token, const char* word) {
  return token.kind == ScriptToken::kWord && EqualsNoCase(token.text, word);
}

// The kind of a one-character token begun in the start state; -1 for none.
int PunctuationKind(unsigned char c) {
  switch (c) {
    case ';':
      return ScriptToken::kSemicolon;
    case ':':
      return ScriptToken::kColon;
    case '(':
      return ScriptToken::kOpenParen;
    case ')':
      return ScriptToken::kCloseParen;
    case '{':
      return ScriptToken::kOpenBrace;
    case '}':
      return ScriptToken::kCloseBrace;
    case '~':
      return ScriptToken::kTilde;
    default:
      return -1;
  }
}

// The preprocessor's walk over one token list. Every take stops at the end
// of the list; a rewrite that needs a token past it refuses the script.
class ObjectRewriter {
 public:
  // Holds a reference, so the caller's vector must outlive the rewriter. Step also empties some of
  // its tokens, which makes the list unfit for a second run.
  explicit ObjectRewriter(std::vector<ScriptToken>* tokens) : m_tokens(*tokens) {}

  ScriptPreprocessResult Run(std::string* out) {
    // Looks through the whole list before any rewriting. The match ignores case, so "Template" is
    // refused too, while the word inside a comment or a string is not seen, since those are no
    // word tokens.
    for (const ScriptToken& token : m_tokens) {
      if (IsWord(token, "template")) {
        BLGetConsole()->PrintLog("!Usage of \"template\" not allowed in scripts. Script aborted.");
        return ScriptPreprocessResult::kTemplate;
      }
    }
    m_out.clear();
    // Step takes at least one token each time, so the loop ends. *out is written only after the
    // last one, so a refused script keeps its text.
    while (m_next < m_tokens.size()) {
      if (!Step()) return ScriptPreprocessResult::kMalformed;
    }
    // Ends a line comment that the script may close with, so text appended later does not become
    // part of it.
    m_out += '\n';
    *out = std::move(m_out);
    return ScriptPreprocessResult::kDone;
  }

 private:
  // Looks ahead without taking; null past the end. The pointers stay valid because the list never
  // grows or shrinks during the walk.
  ScriptToken* Peek(size_t ahead = 0) {
    return m_next + ahead < m_tokens.size() ? &m_tokens[m_next + ahead] : nullptr;
  }
  ScriptToken* Take() { return m_next < m_tokens.size() ? &m_tokens[m_next++] : nullptr; }
  // The prefix holds the blanks and comments before the token, so a token emitted unchanged brings
  // its surroundings along.
  void Emit(const ScriptToken& token) {
    m_out += token.prefix;
    m_out += token.text;
  }
  // A "#line" directive, on a line of its own.
  void AppendLine(int line) {
    if (!m_out.empty() && m_out.back() != '\n') m_out += '\n';
    m_out += "#line " + std::to_string(line) + "\n";
  }
  // The arguments for the base class constructor: for an object named Gold this gives
  // ("CLASS_Gold", "Gold").
  std::string BaseCall() const {
    return "(\"CLASS_" + m_objectName + "\", \"" + m_objectName + "\")";
  }

  // One token T and whatever its rewrite takes after it.
  bool Step() {
    // Not null, since Run calls Step only while tokens remain.
    ScriptToken* current = Take();
    bool skipStrip = false;
    if (current->kind == ScriptToken::kOpenBrace) {
      ++m_depth;
    } else if (current->kind == ScriptToken::kCloseBrace) {
      --m_depth;
      // Back at the depth where the object was declared. Outside a declaration this also holds for
      // other blocks that close at that depth; m_mode then tells whether there is anything to add.
      if (m_depth == m_objectDepth) {
        // The class body ended without a constructor, so one is written before the brace. "object
        // Gold : Item { }" gets CLASS_Gold() : Item("CLASS_Gold", "Gold") { }.
        if (m_mode == kOpenBody) {
          m_out += "\n\tCLASS_" + m_objectName + "() : " + m_baseName + BaseCall() + " { }";
          m_out += "\n#line " + std::to_string(current->line - 1) + "\n";
        }
        // The instance is due once the constructor has a body. With only a declaration in the
        // class the mode is kConstructorDeclared, and the instance waits for the closing brace of
        // the definition outside the class.
        if (m_mode == kOpenBody || m_mode == kConstructorDefined) {
          Emit(*current);
          // The semicolon and one further token, normally the line break, go out first, so that
          // the instance stands after the complete class and not between the brace and its
          // semicolon.
          if (Peek() != nullptr && Peek()->kind == ScriptToken::kSemicolon) {
            current = Take();
            Emit(*current);
          }
          if (Peek() != nullptr && Peek()->kind == ScriptToken::kOther) {
            current = Take();
            Emit(*current);
          }
          m_out += "\nCLASS_" + m_objectName + " " + m_objectName + ";\n";
          AppendLine(current->line);
          // This token is already written; emptying it makes the Emit at the end of Step add
          // nothing.
          current->text.clear();
          current->prefix.clear();
          m_mode = kClosed;
        }
        m_stripping = false;
        skipStrip = true;
      }
    }
    if (!skipStrip && m_stripping &&
        (IsWord(*current, "protected") || IsWord(*current, "private"))) {
      // The label and its colon go; the token after them is handled anew.
      return Take() != nullptr && m_next < m_tokens.size();
    }

    // The word in any letter case starts a declaration here. If no name and colon follow, the
    // whole script is refused.
    if (IsWord(*current, "object")) {
      if (!DeclareObject(*current)) return false;
      m_afterTilde = false;
      return true;
    }
    // Later mentions of the object, in any letter case, become the class name in its declared
    // spelling: "gold::Use" turns into "CLASS_Gold::Use". Strings are other tokens and stay as
    // they are.
    if (!m_objectName.empty() && current->kind == ScriptToken::kWord &&
        EqualsNoCase(current->text, m_objectName.c_str())) {
      m_out += current->prefix;
      m_out += "CLASS_" + m_objectName;
      ScriptToken* open = Peek(0);
      ScriptToken* close = Peek(1);
      // The name followed by empty parentheses is taken for the constructor. m_afterTilde keeps
      // "~Gold()" out, which would otherwise be given a base initializer.
      if (!m_afterTilde && open != nullptr && close != nullptr &&
          open->kind == ScriptToken::kOpenParen && close->kind == ScriptToken::kCloseParen) {
        m_mode = kConstructorDeclared;
        ScriptToken* after = Peek(2);
        if (after == nullptr) return false;
        // Anything but a semicolon means a definition. Its parentheses and a directly following
        // line break are copied, then the initializer goes in before the next token: "Gold() {"
        // becomes CLASS_Gold() : Item("CLASS_Gold", "Gold") {.
        if (after->kind != ScriptToken::kSemicolon) {
          Emit(*Take());
          current = Take();
          Emit(*current);
          if (Peek() != nullptr && Peek()->kind == ScriptToken::kOther) {
            current = Take();
            Emit(*current);
          }
          current = Take();
          if (current == nullptr) return false;
          // This brace is taken here and does not pass the count at the top of Step; uncounted,
          // its closing partner would bring the depth one too low.
          if (current->kind == ScriptToken::kOpenBrace) ++m_depth;
          m_out += " : " + m_baseName + BaseCall();
          Emit(*current);
          m_mode = kConstructorDefined;
        }
      }
      m_afterTilde = current->kind == ScriptToken::kTilde;
      return true;
    }
    Emit(*current);
    m_afterTilde = current->kind == ScriptToken::kTilde;
    return true;
  }

  // "object Name : Base ... {" becomes "class CLASS_Name : public Base ...
  // {" with every member public.
  bool DeclareObject(const ScriptToken& keyword) {
    AppendLine(keyword.line - 1);
    m_out += keyword.prefix;
    m_out += "class ";
    ScriptToken* name = Take();
    // A line break is a token of its own, so the name and the colon must follow on the keyword's
    // line; a break between them refuses the script.
    if (name == nullptr || name->kind != ScriptToken::kWord) return false;
    m_objectName = name->text;
    m_out += "CLASS_" + m_objectName;
    ScriptToken* colon = Take();
    if (colon == nullptr || colon->kind != ScriptToken::kColon) return false;
    m_out += " : ";
    ScriptToken* base = Take();
    if (base == nullptr) return false;
    m_baseName = base->text;
    m_out += " public ";
    Emit(*base);
    ScriptToken* brace = base;
    // Copies everything up to the opening brace unchanged, line breaks included. A declaration
    // without a brace runs into the end of the list and is refused.
    while (brace->kind != ScriptToken::kOpenBrace) {
      brace = Take();
      if (brace == nullptr) return false;
      Emit(*brace);
    }
    int resumeLine = brace->line;
    if (Peek() != nullptr && Peek()->kind == ScriptToken::kOther && brace->spaced) {
      ScriptToken* after = Take();
      Emit(*after);
      resumeLine = after->line + 1;
    }
    m_out += "\npublic:\n#line " + std::to_string(resumeLine - 1) + "\n";
    // Keeps the depth outside the class, then counts the brace taken above. For a top-level object
    // that is 0 outside, 1 in the class and 2 in a method, so the class ends when the depth is 0
    // again.
    m_objectDepth = m_depth;
    ++m_depth;
    m_stripping = true;
    m_mode = kOpenBody;
    return true;
  }

  // How far the current object has come. DeclareObject sets kOpenBody, a constructor found by Step
  // moves it on, and kClosed follows once the instance is written, which prevents a second one.
  enum Mode {
    kNone = 0,
    kOpenBody = 1,
    kConstructorDeclared = 2,
    kConstructorDefined = 3,
    kClosed = 4,
  };

  std::vector<ScriptToken>& m_tokens;
  size_t m_next = 0;
  std::string m_out;
  int m_depth = 0;
  int m_objectDepth = 0;
  // True inside an object's class body, where "private" and "protected" labels are dropped.
  bool m_stripping = false;
  bool m_afterTilde = false;
  // The latest object declared; empty before the first, which turns the renaming off. Another
  // declaration replaces it.
  std::string m_objectName;
  std::string m_baseName;
  int m_mode = kNone;
};

}  // namespace

// Splits the text into tokens of a prefix and a text. Joined in order they give the input back,
// except for the characters of directives, of which only the line ends remain.
std::vector<ScriptToken> ScriptTokenize(const char* text, size_t size) {
  std::vector<ScriptToken> tokens;
  if (text == nullptr) return tokens;
  // The text ends at its first zero byte or at size, whichever comes first, so it needs no
  // terminator.
  const size_t end = ::strnlen(text, size);
  int line = 1;
  size_t i = 0;
  while (i < end) {
    ScriptToken token;
    // The line where the token's prefix begins: a word behind a block comment of three lines
    // carries the comment's first line.
    token.line = line;
    ScanState state = ScanState::kStart;
    bool complete = false;
    while (!complete && i < end) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      // Cleared when a byte ends a token without belonging to it; the next token then reads the
      // same byte from kStart.
      bool consumed = true;
      switch (state) {
        case ScanState::kStart:
          if (c == ' ' || c == '\t' || c == '\r') {
            token.prefix += static_cast<char>(c);
            token.spaced = true;
          } else if (c == '#') {
            // A "#" outside strings and comments starts a directive wherever it stands on the
            // line.
            state = ScanState::kDirective;
          } else if (IsWordChar(c)) {
            token.text += static_cast<char>(c);
            token.kind = ScriptToken::kWord;
            state = ScanState::kWord;
          } else if (PunctuationKind(c) >= 0) {
            token.text += static_cast<char>(c);
            token.kind = PunctuationKind(c);
            complete = true;
          } else if (c == '"') {
            token.text += '"';
            token.kind = ScriptToken::kString;
            state = ScanState::kString;
          } else if (c == '/') {
            token.text += '/';
            // Provisional: only the next byte tells a division sign from a comment.
            token.kind = ScriptToken::kOther;
            state = ScanState::kSlash;
          } else if (c == '\\') {
            token.text += '\\';
            token.kind = ScriptToken::kOther;
            state = ScanState::kEscape;
          } else {
            token.text += static_cast<char>(c);
            token.kind = ScriptToken::kOther;
            if (c == '\n') token.spaced = true;
            complete = true;
          }
          break;
        case ScanState::kWord:
          if (IsWordChar(c)) {
            token.text += static_cast<char>(c);
          } else {
            consumed = false;
            complete = true;
          }
          break;
        case ScanState::kSlash:
          if (c == '/' || c == '*') {
            // It is a comment, so the slash moves to the prefix and the token is without text
            // again. "x // note" and its line break give "x", then a line break token with the
            // comment in its prefix.
            token.text.clear();
            token.kind = ScriptToken::kEnd;
            token.prefix += '/';
            token.prefix += static_cast<char>(c);
            state = c == '/' ? ScanState::kLineComment : ScanState::kBlockComment;
          } else {
            consumed = false;
            complete = true;
          }
          break;
        case ScanState::kLineComment:
          if (c == '\r' || c == '\n') {
            token.text += static_cast<char>(c);
            token.kind = ScriptToken::kOther;
            if (c == '\n') token.spaced = true;
            complete = true;
          } else {
            token.prefix += static_cast<char>(c);
          }
          break;
        case ScanState::kBlockComment:
          token.prefix += static_cast<char>(c);
          if (c == '*') state = ScanState::kBlockStar;
          break;
        case ScanState::kBlockStar:
          token.prefix += static_cast<char>(c);
          // A further star keeps this state, so a comment that ends in several stars still closes
          // at the slash.
          if (c == '/') {
            state = ScanState::kStart;
          } else if (c != '*') {
            state = ScanState::kBlockComment;
          }
          break;
        case ScanState::kString:
          token.text += static_cast<char>(c);
          if (c == '"') {
            complete = true;
          } else if (c == '\\') {
            state = ScanState::kStringEscape;
          }
          break;
        case ScanState::kStringEscape:
          // The byte after a backslash is taken unseen, so an escaped quote does not end the
          // string.
          token.text += static_cast<char>(c);
          state = ScanState::kString;
          break;
        case ScanState::kEscape:
          token.text += static_cast<char>(c);
          complete = true;
          break;
        case ScanState::kDirective:
          // The directive's text goes; its line ends stay in the prefix, so
          // the lines after it keep their numbers.
          if (c == '\n') {
            token.prefix += '\n';
            state = ScanState::kStart;
          } else if (c == '\\') {
            state = ScanState::kDirectiveEscape;
          }
          break;
        case ScanState::kDirectiveEscape:
          if (c == '\n') token.prefix += '\n';
          // Blanks between the backslash and the line end are passed over, so the directive still
          // continues on the next line.
          if (c != ' ' && c != '\t' && c != '\r') state = ScanState::kDirective;
          break;
      }
      if (consumed) {
        // Counts a line break only when it is consumed; one that ended a word is read twice but
        // counted once.
        if (c == '\n') ++line;
        ++i;
      }
    }
    // The text ran out behind blanks, comments or directives. The token is kept for its prefix, so
    // a closing comment reaches the output.
    if (token.text.empty()) token.kind = ScriptToken::kEnd;
    tokens.push_back(std::move(token));
  }
  return tokens;
}

ScriptPreprocessResult ScriptPreprocess(std::string* text) {
  if (text == nullptr) return ScriptPreprocessResult::kMalformed;
  // The tokens own copies of their characters, so Run can replace the text they came from.
  std::vector<ScriptToken> tokens = ScriptTokenize(text->data(), text->size());
  ObjectRewriter rewriter(&tokens);
  return rewriter.Run(text);
}
