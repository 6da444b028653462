/*
 * Compares, matches and hashes text after passing each character through AsciiLower. The templates
 * for terminated strings walk raw pointers up to the zero, while the overloads on two views go by
 * length, so a zero inside a view is an ordinary character there. HashNoCase folds the same way as
 * EqualNoCase, so texts that compare equal also hash alike, as a hash table keyed on the pair
 * needs.
 */
#include "platform/TextCase.h"

#include <cstdint>
#include <type_traits>

namespace platform {
namespace {

// A byte or unit folded and widened, so that bytes above 0x7F compare by
// their unsigned value whatever the signedness of char.
template <class Char>
unsigned Folded(Char c) {
  return static_cast<std::make_unsigned_t<Char>>(AsciiLower(c));
}

int Order(unsigned a, unsigned b) {
  return a < b ? -1 : (a > b ? 1 : 0);
}

template <class Char>
int CompareTerminated(const Char* a, const Char* b) {
  for (;; ++a, ++b) {
    const unsigned x = Folded(*a);
    const unsigned y = Folded(*b);
    // Equal zeros end both strings at once. A string that ends first orders first, because its 0
    // is below the other side's value.
    if (x != y || x == 0) return Order(x, y);
  }
}

template <class Char>
bool StartsWithTerminated(const Char* text, std::basic_string_view<Char> prefix) {
  for (Char p : prefix) {
    // The zero test keeps the walk inside text even where prefix itself holds a zero.
    if (*text == 0 || Folded(*text) != Folded(p)) return false;
    ++text;
  }
  return true;
}

}  // namespace

int CompareNoCase(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const unsigned x = Folded(a[i]);
    const unsigned y = Folded(b[i]);
    if (x != y) return Order(x, y);
  }
  // n is the shorter length, so at most one side is longer: "ab" against "abc" gives Order(0, 1),
  // which is -1.
  return Order(static_cast<unsigned>(a.size() > n), static_cast<unsigned>(b.size() > n));
}

int CompareNoCase(const char* a, const char* b) {
  return CompareTerminated(a, b);
}

int CompareNoCase(const char16_t* a, const char16_t* b) {
  return CompareTerminated(a, b);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool StartsWithNoCase(const char* text, std::string_view prefix) {
  return StartsWithTerminated(text, prefix);
}

bool StartsWithNoCase(const char16_t* text, std::u16string_view prefix) {
  return StartsWithTerminated(text, prefix);
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  // The size test comes first because the subtraction would wrap round for a suffix longer than
  // text.
  return text.size() >= suffix.size() &&
         EqualNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// FNV-1a over the folded bytes.
size_t HashNoCase::operator()(std::string_view text) const {
  uint64_t h = 14695981039346656037ull;
  for (char c : text) {
    h ^= static_cast<unsigned char>(AsciiLower(c));
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

size_t HashNoCase::operator()(std::u16string_view text) const {
  uint64_t h = 14695981039346656037ull;
  for (char16_t c : text) {
    // The whole 16-bit unit goes in as one step, not as two bytes.
    h ^= static_cast<uint16_t>(AsciiLower(c));
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

}  // namespace platform
