/*
 * Decides by name which C and C++ runtime symbols a script may link to, and supplies replacement
 * functions for some of them. Lookup searches one fixed table: an entry with an address sends the
 * script to a function here, an entry with null lets it use the process's symbol, and a name
 * outside the table is refused unless it is fundamental type information. The stdio replacements
 * pass every stream they use through Stream before touching it, so a pointer that is no live
 * memory file gives an error result. Destructors that script code registers go to the list set by
 * SetCurrent, or to the Loose list when none is set, and run when RunAll is called on that list.
 */
#include "interp/ScriptRuntime.h"

#include "Scripting/memfile/MemFile.h"
#include "baselib/math/BLRand.h"

#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string_view>
#include <unordered_map>

namespace {

// --- The host's answers (C calling convention through plain functions) ---

locale_t RuntimeCLocale() {
  // Made once, on the first call, and kept for the life of the process. It stays null when
  // newlocale fails, which ScriptStrtod checks for.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// The C locale keeps the decimal sign a point whatever locale the process has set, so "1.5" does
// not stop at 1 under one with a decimal comma. Without that locale object the parse falls back to
// the process's current one. Null text gives 0 and, where end is given, a null *end.
double ScriptStrtod(const char* text, char** end) {
  if (text == nullptr) {
    if (end != nullptr) *end = nullptr;
    return 0.0;
  }
  return RuntimeCLocale() != nullptr ? strtod_l(text, end, RuntimeCLocale())
                                     : std::strtod(text, end);
}

double ScriptAtof(const char* text) {
  return ScriptStrtod(text, nullptr);
}

// Reads base 10 only, so "010" is 10 and "0x10" is 0. strtol stops at the ends of long instead of
// overflowing.
long ScriptAtol(const char* text) {
  return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

// The runtime's atoi: values beyond the int range stop at its ends.
int ScriptAtoi(const char* text) {
  // The clamp works because long is wider than int here: "3000000000" arrives whole as a long and
  // leaves as 2147483647. Where both have the same width, strtol has already stopped at the same
  // ends.
  const long value = ScriptAtol(text);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// A stream from a script: a live memory file or nothing.
MemFile* Stream(void* stream) {
  // The pointer comes from script code and may be stale or made up, so it must pass IsLive before
  // a member is called through it. The cast itself reads nothing.
  auto* file = static_cast<MemFile*>(stream);
  return MemFile::IsLive(file) ? file : nullptr;
}

void* ScriptFopen(const char* name, const char* mode) {
  return MemFile::Open(name, mode);
}
// A stream that is not live reaches Reopen as null, never as the script's raw pointer;
// ScriptFclose does the same for Close.
void* ScriptFreopen(const char* name, const char* mode, void* stream) {
  return MemFile::Reopen(name, mode, Stream(stream));
}
int ScriptFclose(void* stream) {
  return MemFile::Close(Stream(stream));
}
int ScriptRemove(const char* name) {
  return MemFile::Remove(name);
}
void* ScriptTmpfile() {
  return MemFile::TempFile();
}
int ScriptFgetc(void* stream) {
  MemFile* file = Stream(stream);
  return file != nullptr ? file->GetChar() : -1;
}
// The character is not passed on; UngetChar is called without it.
int ScriptUngetc(int /*c*/, void* stream) {
  MemFile* file = Stream(stream);
  return file != nullptr ? file->UngetChar() : -1;
}
char* ScriptFgets(char* buffer, int n, void* stream) {
  MemFile* file = Stream(stream);
  return file != nullptr ? file->GetLine(buffer, n) : nullptr;
}
size_t ScriptFread(void* buffer, size_t size, size_t count, void* stream) {
  MemFile* file = Stream(stream);
  return file != nullptr ? file->Read(buffer, size, count) : 0;
}
int ScriptFputc(int c, void* stream) {
  MemFile* file = Stream(stream);
  return file != nullptr ? file->PutChar(c) : -1;
}
int ScriptFputs(const char* text, void* stream) {
  MemFile* file = Stream(stream);
  return file != nullptr ? file->PutString(text) : -1;
}
size_t ScriptFwrite(const void* bytes, size_t size, size_t count, void* stream) {
  MemFile* file = Stream(stream);
  return file != nullptr ? file->Write(bytes, size, count) : 0;
}
// The stream is checked before va_start, so the early return owes no va_end. PrintV takes the
// started list, and va_end must follow it in this same function.
int ScriptFprintf(void* stream, const char* format, ...) {
  MemFile* file = Stream(stream);
  if (file == nullptr) return -1;
  va_list args;
  va_start(args, format);
  const int n = file->PrintV(format, args);
  va_end(args);
  return n;
}
// A dead stream counts as being at its end, so a script's loop of the form while (!feof(f)) stops
// even when its fopen gave null.
int ScriptFeof(void* stream) {
  MemFile* file = Stream(stream);
  return file == nullptr || file->IsAtEnd() ? 1 : 0;
}
// No error state is kept for a script to read, so the answer is 0 even for a dead stream. That is
// also why ScriptClearerr has nothing to do.
int ScriptFerror(void* /*stream*/) {
  return 0;
}
void ScriptClearerr(void* /*stream*/) {}
int ScriptFflush(void* /*stream*/) {
  return 0;
}
// Buffering calls are accepted and ignored, as is fflush above; those with a result report success
// without looking at the stream.
void ScriptSetbuf(void* /*stream*/, char* /*buffer*/) {}
int ScriptSetvbuf(void* /*stream*/, char* /*buffer*/, int /*mode*/, size_t /*size*/) {
  return 0;
}
long ScriptFtell(void* stream) {
  MemFile* file = Stream(stream);
  return file != nullptr ? file->Tell() : -1;
}
int ScriptFseek(void* stream, long offset, int origin) {
  MemFile* file = Stream(stream);
  return file != nullptr ? file->Seek(offset, origin) : -1;
}
// The position travels as a long long, the type ScriptFsetpos reads back. On failure *position
// keeps its old value.
int ScriptFgetpos(void* stream, long long* position) {
  MemFile* file = Stream(stream);
  if (file == nullptr || position == nullptr) return -1;
  *position = file->Tell();
  return 0;
}
int ScriptFsetpos(void* stream, const long long* position) {
  MemFile* file = Stream(stream);
  if (file == nullptr || position == nullptr) return -1;
  // Seek takes a long, so a larger target is cut to LONG_MAX before the cast. The cut only acts
  // where long is narrower than long long.
  const long long target = *position;
  return file->Seek(target > LONG_MAX ? LONG_MAX : static_cast<long>(target), 0);
}
void ScriptRewind(void* stream) {
  if (MemFile* file = Stream(stream)) file->Seek(0, 0);
}

// Keeps script destructors out of the process's own exit chain, so the holder of the list decides
// when they run and can do it while their code still exists. The dso handle is not needed, as the
// list itself does the grouping. 0 is the C++ ABI's answer for success.
int ScriptCxaAtExit(void (*function)(void*), void* argument, void* /*dso*/) {
  ScriptAtExitList* list = ScriptAtExitList::GetCurrent();
  (list != nullptr ? *list : ScriptAtExitList::Loose()).Add(function, argument);
  return 0;
}

// --- The table ---

struct RuntimeEntry {
  // The name as the linker sees it, so C++ symbols stand here in mangled form. The string must
  // live as long as the program, since the table in Lookup keeps views of it.
  const char* name;
  void* hostAddress;
};

// Taking any function type lets one helper serve every signature in the table. Turning a function
// pointer into void* is not guaranteed by C++ itself, but POSIX platforms support it.
template <class F>
void* HostAddress(F* function) {
  return reinterpret_cast<void*>(function);
}

// The names a script may reference; null: the process's own function.
const RuntimeEntry kRuntimeEntries[] = {
    // Memory.
    {"memcpy", nullptr},
    {"memmove", nullptr},
    {"memset", nullptr},
    {"memcmp", nullptr},
    {"memchr", nullptr},
    {"malloc", nullptr},
    {"calloc", nullptr},
    {"realloc", nullptr},
    {"free", nullptr},
    // Strings and numbers.
    {"strlen", nullptr},
    {"strcpy", nullptr},
    {"strncpy", nullptr},
    {"strcat", nullptr},
    {"strncat", nullptr},
    {"strcmp", nullptr},
    {"strncmp", nullptr},
    {"strchr", nullptr},
    {"strrchr", nullptr},
    {"strstr", nullptr},
    {"strspn", nullptr},
    {"strcspn", nullptr},
    {"strpbrk", nullptr},
    {"strtok", nullptr},
    {"strtol", nullptr},
    {"strtoul", nullptr},
    {"abs", nullptr},
    {"labs", nullptr},
    {"atof", HostAddress(&ScriptAtof)},
    {"atoi", HostAddress(&ScriptAtoi)},
    {"atol", HostAddress(&ScriptAtol)},
    {"strtod", HostAddress(&ScriptStrtod)},
    {"rand", HostAddress(&BLRand)},
    {"srand", HostAddress(&BLSrand)},
    // Characters.
    {"isalnum", nullptr},
    {"isalpha", nullptr},
    {"iscntrl", nullptr},
    {"isdigit", nullptr},
    {"isgraph", nullptr},
    {"islower", nullptr},
    {"isprint", nullptr},
    {"ispunct", nullptr},
    {"isspace", nullptr},
    {"isupper", nullptr},
    {"isxdigit", nullptr},
    {"tolower", nullptr},
    {"toupper", nullptr},
    // Mathematics.
    {"sin", nullptr},
    {"cos", nullptr},
    {"tan", nullptr},
    {"asin", nullptr},
    {"acos", nullptr},
    {"atan", nullptr},
    {"atan2", nullptr},
    {"sinh", nullptr},
    {"cosh", nullptr},
    {"tanh", nullptr},
    {"exp", nullptr},
    {"log", nullptr},
    {"log10", nullptr},
    {"pow", nullptr},
    {"sqrt", nullptr},
    {"ceil", nullptr},
    {"floor", nullptr},
    {"fabs", nullptr},
    {"fmod", nullptr},
    {"modf", nullptr},
    {"frexp", nullptr},
    {"ldexp", nullptr},
    {"hypot", nullptr},
    {"round", nullptr},
    {"trunc", nullptr},
    {"sinf", nullptr},
    {"cosf", nullptr},
    {"tanf", nullptr},
    {"asinf", nullptr},
    {"acosf", nullptr},
    {"atanf", nullptr},
    {"atan2f", nullptr},
    {"expf", nullptr},
    {"logf", nullptr},
    {"log10f", nullptr},
    {"powf", nullptr},
    {"sqrtf", nullptr},
    {"ceilf", nullptr},
    {"floorf", nullptr},
    {"fabsf", nullptr},
    {"fmodf", nullptr},
    {"hypotf", nullptr},
    {"roundf", nullptr},
    {"truncf", nullptr},
    // Files: the memory files.
    {"fopen", HostAddress(&ScriptFopen)},
    {"freopen", HostAddress(&ScriptFreopen)},
    {"fclose", HostAddress(&ScriptFclose)},
    {"remove", HostAddress(&ScriptRemove)},
    {"tmpfile", HostAddress(&ScriptTmpfile)},
    {"fgetc", HostAddress(&ScriptFgetc)},
    {"getc", HostAddress(&ScriptFgetc)},
    {"ungetc", HostAddress(&ScriptUngetc)},
    {"fgets", HostAddress(&ScriptFgets)},
    {"fread", HostAddress(&ScriptFread)},
    {"fputc", HostAddress(&ScriptFputc)},
    {"putc", HostAddress(&ScriptFputc)},
    {"fputs", HostAddress(&ScriptFputs)},
    {"fwrite", HostAddress(&ScriptFwrite)},
    {"fprintf", HostAddress(&ScriptFprintf)},
    {"feof", HostAddress(&ScriptFeof)},
    {"ferror", HostAddress(&ScriptFerror)},
    {"clearerr", HostAddress(&ScriptClearerr)},
    {"fflush", HostAddress(&ScriptFflush)},
    {"setbuf", HostAddress(&ScriptSetbuf)},
    {"setvbuf", HostAddress(&ScriptSetvbuf)},
    {"ftell", HostAddress(&ScriptFtell)},
    {"fseek", HostAddress(&ScriptFseek)},
    {"fgetpos", HostAddress(&ScriptFgetpos)},
    {"fsetpos", HostAddress(&ScriptFsetpos)},
    {"rewind", HostAddress(&ScriptRewind)},
    // The C++ runtime: allocation.
    {"_Znwm", nullptr},
    {"_Znam", nullptr},
    {"_ZdlPv", nullptr},
    {"_ZdaPv", nullptr},
    {"_ZdlPvm", nullptr},
    {"_ZdaPvm", nullptr},
    {"_ZnwmRKSt9nothrow_t", nullptr},
    {"_ZnamRKSt9nothrow_t", nullptr},
    {"_ZdlPvRKSt9nothrow_t", nullptr},
    {"_ZdaPvRKSt9nothrow_t", nullptr},
    {"_ZSt7nothrow", nullptr},
    {"_ZnwmSt11align_val_t", nullptr},
    {"_ZnamSt11align_val_t", nullptr},
    {"_ZdlPvSt11align_val_t", nullptr},
    {"_ZdaPvSt11align_val_t", nullptr},
    {"_ZdlPvmSt11align_val_t", nullptr},
    {"_ZdaPvmSt11align_val_t", nullptr},
    // Static locals, destructors, pure and deleted virtual functions.
    {"__cxa_guard_acquire", nullptr},
    {"__cxa_guard_release", nullptr},
    {"__cxa_guard_abort", nullptr},
    {"__cxa_atexit", HostAddress(&ScriptCxaAtExit)},
    {"__cxa_pure_virtual", nullptr},
    {"__cxa_deleted_virtual", nullptr},
    // Type information and casts.
    {"_ZTVN10__cxxabiv117__class_type_infoE", nullptr},
    {"_ZTVN10__cxxabiv120__si_class_type_infoE", nullptr},
    {"_ZTVN10__cxxabiv121__vmi_class_type_infoE", nullptr},
    {"_ZTVN10__cxxabiv119__pointer_type_infoE", nullptr},
    {"_ZTVN10__cxxabiv123__fundamental_type_infoE", nullptr},
    {"__dynamic_cast", nullptr},
    {"__cxa_bad_cast", nullptr},
    {"__cxa_bad_typeid", nullptr},
    // Unwinding.
    {"__gxx_personality_v0", nullptr},
    {"_Unwind_Resume", nullptr},
    {"__cxa_begin_catch", nullptr},
    {"__cxa_end_catch", nullptr},
    {"_ZSt9terminatev", nullptr},
    {"__cxa_call_unexpected", nullptr},
    // What code generation calls on its own: the stack protector and the
    // compiler's arithmetic helpers.
    {"__stack_chk_fail", nullptr},
    {"__udivti3", nullptr},
    {"__divti3", nullptr},
    {"__umodti3", nullptr},
    {"__modti3", nullptr},
    {"__muloti4", nullptr},
    {"__powidf2", nullptr},
    {"__powisf2", nullptr},
    {"__mulsc3", nullptr},
    {"__muldc3", nullptr},
    {"__divsc3", nullptr},
    {"__divdc3", nullptr},
};

}  // namespace

namespace script_runtime {

RuntimeSymbol Lookup(const char* name) {
  // Built on the first call and only read afterwards. emplace keeps the first of two equal names,
  // so a second entry for a name would have no effect.
  static const std::unordered_map<std::string_view, void*> table = [] {
    std::unordered_map<std::string_view, void*> entries;
    for (const RuntimeEntry& entry : kRuntimeEntries)
      entries.emplace(entry.name, entry.hostAddress);
    return entries;
  }();
  // Starts out refused with no address, which is the answer for null and for unknown names.
  RuntimeSymbol symbol;
  if (name == nullptr) return symbol;
  const auto found = table.find(name);
  if (found != table.end()) {
    symbol.allowed = true;
    // May be null: the name is then allowed but has no host function, so a caller must test
    // allowed and not the address.
    symbol.hostAddress = found->second;
    return symbol;
  }
  // The type information of the fundamental types ("_ZTIi", "_ZTIPKc").
  std::string_view rest(name);
  // Strips the prefix and then the pointer and const marks: "_ZTIPKc" leaves "PKc", then "c", and
  // is allowed. A class such as "_ZTI3Foo" leaves "3Foo" and is refused, and so is a bare "_ZTIP",
  // which leaves nothing.
  if (rest.substr(0, 4) == "_ZTI") {
    rest.remove_prefix(4);
    while (!rest.empty() && (rest.front() == 'P' || rest.front() == 'K')) rest.remove_prefix(1);
    symbol.allowed = rest.size() == 1 && rest.front() >= 'a' && rest.front() <= 'z';
  }
  return symbol;
}

}  // namespace script_runtime

namespace {
// Borrowed, not owned: whoever sets a list must replace it here before destroying it.
ScriptAtExitList* g_currentAtExit = nullptr;
}

// Null functions are dropped here, so RunAll can call each entry without a test.
void ScriptAtExitList::Add(void (*function)(void*), void* argument) {
  if (function != nullptr) m_entries.push_back({function, argument});
}

// Runs the newest entry first, as C++ destroys statics. Each entry is copied and removed before
// its call, because the function may itself call Add, which can move the vector's storage. With A
// and B registered and B adding C while it runs, the order is B, C, A.
void ScriptAtExitList::RunAll() {
  while (!m_entries.empty()) {
    const Entry entry = m_entries.back();
    m_entries.pop_back();
    entry.function(entry.argument);
  }
}

// Returns the list that was current so the caller can put it back afterwards, which lets such
// scopes nest. Null is valid and sends later registrations to Loose.
ScriptAtExitList* ScriptAtExitList::SetCurrent(ScriptAtExitList* list) {
  ScriptAtExitList* previous = g_currentAtExit;
  g_currentAtExit = list;
  return previous;
}

ScriptAtExitList* ScriptAtExitList::GetCurrent() {
  return g_currentAtExit;
}

// One shared list, made on first use, for destructors registered while no list is current.
ScriptAtExitList& ScriptAtExitList::Loose() {
  static ScriptAtExitList loose;
  return loose;
}

double script_runtime::Atof(const char* text) {
  return ScriptAtof(text);
}

int script_runtime::Atoi(const char* text) {
  return ScriptAtoi(text);
}
