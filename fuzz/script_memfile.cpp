// Operation sequences on the scripts' memory files against a plain string
// and position as the reference: every result, position and byte must agree,
// sizes times counts that overflow must not, and the list must end empty.
#include "Scripting/memfile/MemFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The bytes of the input, taken from the front.
class FuzzBytes {
 public:
  FuzzBytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool Empty() const { return m_offset >= m_size; }
  // Gives 0 once the input has run out, so an operation can take its operands without checking for
  // the end first.
  uint8_t Byte() { return Empty() ? 0 : m_data[m_offset++]; }
  // Big-endian; missing bytes count as zero, so a lone last byte 0x01 gives 1 << 56.
  uint64_t Word() {
    uint64_t value = 0;
    for (int i = 0; i < 8; ++i) value = value << 8 | Byte();
    return value;
  }
  // May return less than length when the input ends, so callers go by the size of the result.
  std::string Text(size_t length) {
    std::string text;
    while (text.size() < length && !Empty()) text += static_cast<char>(Byte());
    return text;
  }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_offset = 0;
};

// What the file must hold.
struct Reference {
  std::string data;
  // Never beyond data.size(): writes extend the data and seeks are clamped. The subtraction and
  // the substr in the block read rely on this.
  size_t position = 0;

  void Write(const std::string& bytes) {
    // Overwrites in place and grows only past the end: "XYZ" written at position 4 of "abcdef"
    // gives "abcdXYZ" and position 7.
    if (position + bytes.size() > data.size()) data.resize(position + bytes.size());
    data.replace(position, bytes.size(), bytes);
    position += bytes.size();
  }
};

void Check(bool condition) {
  if (!condition) std::abort();
}

constexpr const char* kFuzzFileName = "fuzz.txt";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzBytes in(data, size);
  const std::string initial = in.Text(in.Byte());
  MemFile* file =
      MemFile::Register(kFuzzFileName, initial.data(), static_cast<int>(initial.size()));
  Reference ref{initial, 0};
  for (int step = 0; step < 256 && !in.Empty(); ++step) {
    switch (in.Byte() % 12) {
      case 0: {  // block write
        const std::string bytes = in.Text(in.Byte());
        const size_t itemSize = 1 + in.Byte() % 4;
        // Rounds down, and the bytes of an incomplete last item are not written: 10 bytes in items
        // of 4 make 2 items, 8 bytes.
        const size_t count = bytes.size() / itemSize;
        Check(file->Write(bytes.data(), itemSize, count) == count);
        ref.Write(bytes.substr(0, itemSize * count));
        break;
      }
      case 1: {  // block read, with sizes of any magnitude
        const size_t itemSize = in.Byte() % 2 ? 1 + in.Byte() % 8 : static_cast<size_t>(in.Word());
        const size_t count = in.Byte() % 2 ? in.Byte() : static_cast<size_t>(in.Word());
        char buffer[2048];
        const size_t left = ref.data.size() - ref.position;
        // The read can fill the buffer with no more than the smaller of the bytes left and the
        // size asked for, so one of them fitting is enough. Dividing keeps a huge itemSize * count
        // from wrapping, and the zero tests come first to protect the division.
        const bool fits = itemSize == 0 || count == 0 || left <= sizeof buffer ||
                          (count <= sizeof buffer / itemSize);
        if (!fits) break;
        const size_t items = file->Read(buffer, itemSize, count);
        size_t bytes = 0;
        if (itemSize != 0 && count != 0) {
          // A request past the end takes all that is left, a partial item included, but counts
          // whole items only. With 10 bytes left, 3 items of 4 read 10 bytes and return 2.
          // Otherwise the product is at most left and cannot overflow.
          bytes = count > left / itemSize ? left : itemSize * count;
          Check(items == bytes / itemSize);
          Check(std::string(buffer, bytes) == ref.data.substr(ref.position, bytes));
        } else {
          Check(items == 0);
        }
        ref.position += bytes;
        break;
      }
      case 2: {  // character read
        // Widened from unsigned, so that a 0xff byte reads as 255 and stays distinct from the -1
        // at the end.
        const int expected =
            ref.position < ref.data.size() ? static_cast<uint8_t>(ref.data[ref.position++]) : -1;
        Check(file->GetChar() == expected);
        break;
      }
      case 3: {  // seek from any origin by any offset
        const long offset = static_cast<long>(in.Word());
        const int origin = in.Byte() % 4;
        const long long size = static_cast<long long>(ref.data.size());
        // Origin 3 is not valid: the seek must return -1 and leave the position alone, so its base
        // goes unused.
        long long base = origin == 0   ? 0
                         : origin == 1 ? static_cast<long long>(ref.position)
                                       : size;
        const int result = file->Seek(offset, origin);
        if (origin == 3) {
          Check(result == -1);
        } else {
          Check(result == 0);
          // Summed in floating point, since an extreme offset would overflow an integer. The
          // target is then clamped: offset -20 from position 5 lands on 0.
          long double target = static_cast<long double>(base) + offset;
          if (target < 0) target = 0;
          if (target > size) target = static_cast<long double>(size);
          ref.position = static_cast<size_t>(target);
        }
        break;
      }
      case 4:  // push back
        // Succeeds at the start of the file too, where the position stays 0.
        Check(file->UngetChar() == 0);
        if (ref.position > 0) --ref.position;
        break;
      case 5: {  // line read
        const int n = in.Byte() % 40;
        char buffer[40];
        char* line = file->GetLine(buffer, n);
        if (n < 1 || ref.position >= ref.data.size()) {
          Check(line == nullptr);
          break;
        }
        std::string expected;
        // Takes at most n - 1 characters and keeps the newline: n = 5 on "ab\ncd" gives "ab\n".
        // With n = 1 the line is empty and the position does not move.
        while (expected.size() + 1 < static_cast<size_t>(n) && ref.position < ref.data.size()) {
          expected += ref.data[ref.position++];
          if (expected.back() == '\n') break;
        }
        Check(line == buffer && std::memcmp(buffer, expected.data(), expected.size()) == 0 &&
              buffer[expected.size()] == '\0');
        break;
      }
      case 6: {  // character write
        const uint8_t c = in.Byte();
        // The extra high bit must be dropped and only the low byte stored.
        Check(file->PutChar(c | 0x100) == 0);
        ref.Write(std::string(1, static_cast<char>(c)));
        break;
      }
      case 7: {  // string write (up to its first zero)
        const std::string text = in.Text(in.Byte() % 64);
        const std::string written = text.substr(0, std::strlen(text.c_str()));
        Check(file->PutString(text.c_str()) == static_cast<int>(written.size()));
        ref.Write(written);
        break;
      }
      case 8: {  // formatted write
        const int repeat = in.Byte() * 10;
        const std::string text(static_cast<size_t>(repeat), 'x');
        const int n = file->Print("%s|%d", text.c_str(), repeat);
        std::string expected = text + "|" + std::to_string(repeat);
        // Longer output is cut to leave room for the terminator, and Print returns the cut length,
        // not the full one.
        if (expected.size() > MemFile::kFormatBufferSize - 1) {
          expected.resize(MemFile::kFormatBufferSize - 1);
        }
        Check(n == static_cast<int>(expected.size()));
        ref.Write(expected);
        break;
      }
      case 9:  // the position and the end
        Check(file->Tell() == static_cast<long>(ref.position));
        Check(file->IsAtEnd() == (ref.position >= ref.data.size()));
        break;
      case 10:  // opened again by name in any case: the same file
        // The reference is left untouched, so even "w" must not empty a file that is still open.
        Check(MemFile::Open("FUZZ.TXT", in.Byte() % 2 ? "r" : "w") == file);
        break;
      default: {  // a closed file, a new one under the name
        Check(MemFile::Close(file) == 0);
        Check(!MemFile::IsLive(file));
        // Closing the same pointer a second time must be reported with 1.
        Check(MemFile::Close(file) == 1);
        file = MemFile::Open(kFuzzFileName, "wb");
        Check(file != nullptr && file->GetSize() == 0);
        ref = Reference();
        break;
      }
    }
    Check(file->GetSize() == ref.data.size());
  }
  // Compares the whole content, which catches wrong bytes that no read in the sequence touched.
  Check(std::string(file->GetData().begin(), file->GetData().end()) == ref.data);
  Check(MemFile::Close(file) == 0);
  Check(MemFile::Count() == 0);
  return 0;
}
