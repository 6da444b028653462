// Parsing a generated prototype list of about 5 MB with our XML document
// model, beside pugixml and libxml2 parsing the same bytes from memory: once
// as narrow text (ISO-8859-1, which Windows-1252 agrees with for every byte
// used here) and once as UTF-16 little-endian with its byte-order mark, the
// two forms the game's files come in. Then saving the tree loaded from the
// narrow form: our SaveFile into memory through the file access, beside
// pugixml's save into a string, both writing UTF-16 little-endian with a
// mark and four spaces of indentation.
//
// Compare BM_XmlDocumentParse/<form> with BM_PugixmlParse/<form> and
// BM_Libxml2Parse/<form>, and BM_XmlDocumentSave with BM_PugixmlSave. Every
// parse row builds the whole tree and frees it again inside the timing.
// BM_ParseVsPugixml/<form> and BM_SaveVsPugixml run ours and pugixml one
// after the other in each iteration, so both see the same machine, and
// print the ratios: "ratio" is our time over pugixml's on the thread's CPU
// clock (what the work costs, whatever else runs), "wall_ratio" the same on
// the wall clock; "own_ms" and "ref_ms" are the CPU times per run.
// pugixml keeps comments and the declaration, as our model does. Each row
// counts the elements, attributes, texts and comments of one tree it built,
// outside the timing, and the program stops when two rows saw different
// counts, so the rows compare the same work.
#include "baselib/xml/XmlDocument.h"
#include "baselib/xml/XmlFileAccess.h"

#include "BenchClock.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <malloc.h>
#include <pugixml.hpp>
#include <time.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr size_t kTargetBytes = 5u << 20;

// glibc moves its mmap and trim thresholds as large blocks come and go, so
// without fixed values a row's timing depends on the rows before it (a row
// after another parser's ran up to four times slower here), and a row whose
// heap is handed back to the system after each iteration mostly measures
// page faults. Fixed thresholds keep freed memory in the process, as a long
// running game holds it, and give every row the same heap.
[[maybe_unused]] const bool kHeapFixed = [] {
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  return true;
}();

enum class Form { kNarrow, kUtf16 };

__attribute__((format(printf, 2, 3))) void Add(std::string& out, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0)
    out.append(line,
               static_cast<size_t>(n) < sizeof line ? static_cast<size_t>(n) : sizeof line - 1);
}

struct Random {
  uint32_t x = 20240611u;
  uint32_t Below(uint32_t n) {
    x = x * 1103515245u + 12345u;
    return (x >> 16) % n;
  }
  double Range(double low, double high) { return low + (high - low) * Below(10001) / 10000.0; }
};

// A kind of unit and the descriptions its prototypes carry, written as a map
// maker writes them: umlauts both as bytes and as character references,
// escaped markup, runs of spaces and line breaks.
struct Category {
  const char* name;
  const char* code;
  const char* folder;
  const char* model;
  const char* label;
  const char* descriptions[2];
};

constexpr Category kCategories[] = {
    {"Fire department",
     "FIRE",
     "Fire Department",
     "lf",
     "LF 16/12",
     {"L\xF6schgruppenfahrzeug mit Tank &amp; Pumpe,  L\xE4nge 8.5 m.",
      "Drehleiter &quot;DLK 23/12&quot;   rettet aus H&#xF6;hen bis 23 m."}},
    {"Rescue service",
     "EMS",
     "Rescue Service",
     "rtw",
     "RTW",
     {"Rettungswagen f&#xFC;r  zwei Verletzte &lt;liegend&gt;.",
      "Notarzteinsatzfahrzeug:\n                bringt den Arzt &amp; die Ausr\xFCstung."}},
    {"Police",
     "POLICE",
     "Police",
     "fustw",
     "FuStW",
     {"Streifenwagen:\n                sperrt Stra\xDF"
      "en &amp; leitet den Verkehr um.",
      "Mannschaftswagen f&#xFC;r  acht Beamte."}},
    {"Technical relief",
     "THW",
     "Technical Relief",
     "gkw",
     "GKW I",
     {"Ger\xE4tekraftwagen mit Seilwinde, Stromerzeuger &#x26; Beleuchtung.",
      "Bergungsr\xE4umger\xE4t &lt;schwer&gt;   r\xE4umt Tr\xFCmmer."}},
};

constexpr const char* kLights[] = {"BLUE", "HEAD", "REAR", "FLOOD", "SPOT"};
constexpr const char* kItems[] = {"HOSE", "EXTINGUISHER", "STRETCHER", "JACK",
                                  "CONE", "SAW",          "LADDER"};
constexpr const char* kSounds[] = {"siren", "horn", "engine", "door"};

void AddPrototype(std::string& out, Random& random, const Category& category, int number) {
  Add(out,
      "        <Prototype name=\"%s %04d\" file=\"Prototypes/Vehicles/%s/%s_%04d.e4p\" "
      "category=\"%s\" "
      "cost=\"%u\" crew=\"%u\" speed=\"%.2f\">\n",
      category.label, number, category.folder, category.model, number, category.code,
      500 + random.Below(4000), 1 + random.Below(9), random.Range(8.0, 30.0));
  Add(out, "            <Description>%s</Description>\n", category.descriptions[random.Below(2)]);
  Add(out, "            <Model file=\"Models/Vehicles/%s_%04d.o3o\" scale=\"%.3f\" />\n",
      category.model, number, random.Range(0.9, 1.1));
  Add(out,
      "            <Physics mass=\"%u\" maxSpeed=\"%.1f\" acceleration=\"%.2f\" brake=\"%.2f\" "
      "turnRadius=\"%.1f\" />\n",
      1500 + random.Below(25000), random.Range(12.0, 40.0), random.Range(1.0, 5.0),
      random.Range(4.0, 9.0), random.Range(5.0, 14.0));
  out += "            <Lights>\n";
  for (uint32_t i = 0, n = 2 + random.Below(4); i < n; ++i) {
    Add(out,
        "                <Light type=\"%s\" x=\"%.2f\" y=\"%.2f\" z=\"%.2f\" radius=\"%.1f\" />\n",
        kLights[random.Below(std::size(kLights))], random.Range(-1.2, 1.2), random.Range(0.5, 3.5),
        random.Range(-4.0, 4.0), random.Range(2.0, 12.0));
  }
  out += "            </Lights>\n";
  out += "            <Equipment>\n";
  for (uint32_t i = 0, n = 1 + random.Below(6); i < n; ++i) {
    Add(out, "                <Item id=\"%s\" count=\"%u\" />\n",
        kItems[random.Below(std::size(kItems))], 1 + random.Below(8));
  }
  out += "            </Equipment>\n";
  if (random.Below(4) == 0)
    Add(out, "            <!-- spawn point %u, checked in the editor -->\n", random.Below(64));
  Add(out,
      "            <Sound event=\"%s\" file=\"Audio/Vehicles/%s_%02u.wav\" volume=\"%.2f\" "
      "loop=\"%u\" />\n",
      kSounds[random.Below(std::size(kSounds))], category.model, random.Below(20),
      random.Range(0.2, 1.0), random.Below(2));
  if (random.Below(3) == 0)
    out += "            <Hint text=\"Press &quot;E&quot; to open the doors\" />\n";
  out += "        </Prototype>\n";
}

// The document after its declaration, in single bytes.
std::string Body() {
  std::string out;
  out.reserve(kTargetBytes + (64u << 10));
  out += "<!-- Prototype list of the base game: units, their models, lights and equipment -->\n";
  out += "<PrototypeList version=\"3\" mod=\"base\">\n";
  Random random;
  int number = 0;
  while (out.size() < kTargetBytes) {
    const Category& category = kCategories[random.Below(std::size(kCategories))];
    Add(out, "    <Category name=\"%s\" code=\"%s\" icon=\"Interface/Icons/%s.tga\">\n",
        category.name, category.code, category.model);
    for (uint32_t i = 0, n = 10 + random.Below(20); i < n; ++i)
      AddPrototype(out, random, category, ++number);
    out += "    </Category>\n";
  }
  out += "</PrototypeList>\n";
  return out;
}

struct Document {
  std::vector<unsigned char> bytes;
  pugi::xml_encoding pugixmlEncoding;
};

Document MakeDocument(Form form) {
  static const std::string body = Body();
  Document document;
  if (form == Form::kNarrow) {
    const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" + body;
    document.bytes.assign(text.begin(), text.end());
    document.pugixmlEncoding = pugi::encoding_latin1;
  } else {
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n" + body;
    document.bytes.reserve(2 + 2 * text.size());
    document.bytes.push_back(0xFF);
    document.bytes.push_back(0xFE);
    for (const char c : text) {
      document.bytes.push_back(static_cast<unsigned char>(c));
      document.bytes.push_back(0);
    }
    document.pugixmlEncoding = pugi::encoding_auto;
  }
  return document;
}

const Document& GetDocument(Form form) {
  static const Document narrow = MakeDocument(Form::kNarrow);
  static const Document utf16 = MakeDocument(Form::kUtf16);
  return form == Form::kNarrow ? narrow : utf16;
}

constexpr unsigned kPugixmlOptions =
    pugi::parse_default | pugi::parse_comments | pugi::parse_declaration;
constexpr int kLibxml2Options = XML_PARSE_NONET;

struct Counts {
  size_t elements = 0;
  size_t attributes = 0;
  size_t texts = 0;
  size_t comments = 0;
  bool operator==(const Counts&) const = default;
};

void Count(const XmlNode* node, Counts& counts) {
  for (const XmlNode* child = node->FirstChild(); child; child = child->NextSibling()) {
    if (const XmlElement* element = child->ToElement()) {
      ++counts.elements;
      for (const XmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) ++counts.attributes;
    } else if (child->Type() == XmlNode::kText) {
      ++counts.texts;
    } else if (child->Type() == XmlNode::kComment) {
      ++counts.comments;
    }
    Count(child, counts);
  }
}

void Count(const pugi::xml_node& node, Counts& counts) {
  for (const pugi::xml_node& child : node.children()) {
    switch (child.type()) {
      case pugi::node_element:
        ++counts.elements;
        for ([[maybe_unused]] const pugi::xml_attribute& a : child.attributes())
          ++counts.attributes;
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        ++counts.texts;
        break;
      case pugi::node_comment:
        ++counts.comments;
        break;
      default:
        break;
    }
    Count(child, counts);
  }
}

// libxml2 keeps the white space between elements as text nodes; our model
// and pugixml drop it, so only the other texts count.
void Count(const xmlNode* node, Counts& counts) {
  for (const xmlNode* child = node->children; child; child = child->next) {
    switch (child->type) {
      case XML_ELEMENT_NODE:
        ++counts.elements;
        for (const xmlAttr* a = child->properties; a; a = a->next) ++counts.attributes;
        break;
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        if (!xmlIsBlankNode(child)) ++counts.texts;
        break;
      case XML_COMMENT_NODE:
        ++counts.comments;
        break;
      default:
        break;
    }
    Count(child, counts);
  }
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "xml_bench: %s\n", what);
  std::exit(EXIT_FAILURE);
}

void PrintCounts(const std::string& row, const Counts& c) {
  std::fprintf(stderr, "  %-16s %zu elements, %zu attributes, %zu texts, %zu comments\n",
               row.c_str(), c.elements, c.attributes, c.texts, c.comments);
}

// Every tree counted must match the first one counted, whichever parser and
// form that was; otherwise the program stops, as its rows would not compare
// the same work.
void CheckCounts(const char* row, const Counts& counts) {
  static std::string firstRow;
  static Counts first;
  if (firstRow.empty()) {
    firstRow = row;
    first = counts;
    return;
  }
  if (counts == first) return;
  std::fprintf(stderr, "xml_bench: the parsers disagree on the generated document:\n");
  PrintCounts(firstRow, first);
  PrintCounts(row, counts);
  Fail("stopped, so that no row compares different trees");
}

const char* FormName(Form form) {
  return form == Form::kNarrow ? "narrow" : "utf16";
}

// Each parse row counts the tree of its first iteration with the timer
// paused, so no parse is spent on the check alone. Building and freeing the
// tree are both timed.
void BM_XmlDocumentParse(benchmark::State& state, Form form) {
  const Document& document = GetDocument(form);
  bool counted = false;
  for (auto _ : state) {
    XmlDocument xml;
    if (!xml.LoadBytes(document.bytes.data(), document.bytes.size())) {
      std::fprintf(stderr, "xml_bench: error %d (%s)\n", xml.ErrorId(),
                   static_cast<const char*>(XmlString(xml.ErrorDesc()).ToNarrow()));
      state.SkipWithError("the document did not load");
      break;
    }
    if (!counted) {
      state.PauseTiming();
      Counts counts;
      Count(&xml, counts);
      CheckCounts((std::string("ours ") + FormName(form)).c_str(), counts);
      counted = true;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(xml.FirstChild());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.bytes.size()));
}

void BM_PugixmlParse(benchmark::State& state, Form form) {
  const Document& document = GetDocument(form);
  bool counted = false;
  for (auto _ : state) {
    pugi::xml_document xml;
    const pugi::xml_parse_result result = xml.load_buffer(
        document.bytes.data(), document.bytes.size(), kPugixmlOptions, document.pugixmlEncoding);
    if (!result) {
      std::fprintf(stderr, "xml_bench: pugixml: %s\n", result.description());
      state.SkipWithError("the document did not load");
      break;
    }
    if (!counted) {
      state.PauseTiming();
      Counts counts;
      Count(xml, counts);
      CheckCounts((std::string("pugixml ") + FormName(form)).c_str(), counts);
      counted = true;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(xml.first_child());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.bytes.size()));
}

void BM_Libxml2Parse(benchmark::State& state, Form form) {
  const Document& document = GetDocument(form);
  bool counted = false;
  for (auto _ : state) {
    xmlDoc* xml = xmlReadMemory(reinterpret_cast<const char*>(document.bytes.data()),
                                static_cast<int>(document.bytes.size()), "bench.xml", nullptr,
                                kLibxml2Options);
    if (!xml) {
      state.SkipWithError("the document did not load");
      break;
    }
    if (!counted) {
      state.PauseTiming();
      Counts counts;
      Count(reinterpret_cast<const xmlNode*>(xml), counts);
      CheckCounts((std::string("libxml2 ") + FormName(form)).c_str(), counts);
      counted = true;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(xml->children);
    xmlFreeDoc(xml);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document.bytes.size()));
}

// A file access that keeps the last file written in memory and reads none.
class MemoryFile : public XmlFileAccess {
 public:
  ReadResult ReadFile(const char*, size_t, std::vector<unsigned char>*) override {
    return ReadResult::kCannotOpen;
  }
  bool WriteFile(const char*, const void* data, size_t size) override {
    const auto* begin = static_cast<const unsigned char*>(data);
    bytes.assign(begin, begin + size);
    return true;
  }
  std::vector<unsigned char> bytes;
};

// The save rows write the tree read from the narrow form, loaded once.
void BM_XmlDocumentSave(benchmark::State& state) {
  static XmlDocument xml;
  if (!xml.FirstChild()) {
    const Document& document = GetDocument(Form::kNarrow);
    if (!xml.LoadBytes(document.bytes.data(), document.bytes.size()))
      Fail("our parser refused the document");
    Counts counts;
    Count(&xml, counts);
    CheckCounts("ours save", counts);
  }
  MemoryFile file;
  XmlFileAccess* previous = XmlSetFileAccess(&file);
  for (auto _ : state) {
    if (!xml.SaveFile("bench.xml")) {
      state.SkipWithError("the document did not save");
      break;
    }
    benchmark::DoNotOptimize(file.bytes.data());
  }
  XmlSetFileAccess(previous);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.bytes.size()));
}

struct StringWriter : pugi::xml_writer {
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
  std::string text;
};

void BM_PugixmlSave(benchmark::State& state) {
  static pugi::xml_document xml;
  if (!xml.first_child()) {
    const Document& document = GetDocument(Form::kNarrow);
    if (!xml.load_buffer(document.bytes.data(), document.bytes.size(), kPugixmlOptions,
                         document.pugixmlEncoding)) {
      Fail("pugixml refused the document");
    }
    Counts counts;
    Count(xml, counts);
    CheckCounts("pugixml save", counts);
  }
  StringWriter writer;
  for (auto _ : state) {
    writer.text.clear();
    xml.save(writer, "    ", pugi::format_default | pugi::format_write_bom,
             pugi::encoding_utf16_le);
    benchmark::DoNotOptimize(writer.text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * writer.text.size()));
}

// The calling thread's CPU time in seconds.
double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Times of one side of a paired row.
struct Side {
  double cpuSeconds = 0;
  double wallSeconds = 0;
  template <class Work>
  void Run(Work&& work) {
    const double cpu0 = ThreadSeconds();
    const bench_clock::Clock::time_point wall0 = bench_clock::Clock::now();
    work();
    wallSeconds += bench_clock::Seconds(wall0, bench_clock::Clock::now());
    cpuSeconds += ThreadSeconds() - cpu0;
  }
};

void SetRatios(benchmark::State& state, const Side& own, const Side& ref) {
  const double runs = static_cast<double>(state.iterations());
  state.counters["ratio"] = ref.cpuSeconds > 0 ? own.cpuSeconds / ref.cpuSeconds : 0;
  state.counters["wall_ratio"] = ref.wallSeconds > 0 ? own.wallSeconds / ref.wallSeconds : 0;
  state.counters["own_ms"] = runs > 0 ? 1e3 * own.cpuSeconds / runs : 0;
  state.counters["ref_ms"] = runs > 0 ? 1e3 * ref.cpuSeconds / runs : 0;
}

// Each iteration parses the form with our model and with pugixml, each
// building its whole tree and freeing it.
void BM_ParseVsPugixml(benchmark::State& state, Form form) {
  const Document& document = GetDocument(form);
  // One untimed run of each first, so that neither side pays for the pages
  // the process touches the first time.
  {
    XmlDocument xml;
    pugi::xml_document pugixml;
    if (!xml.LoadBytes(document.bytes.data(), document.bytes.size()) ||
        !pugixml.load_buffer(document.bytes.data(), document.bytes.size(), kPugixmlOptions,
                             document.pugixmlEncoding)) {
      Fail("a parser refused the document");
    }
  }
  Side own, ref;
  for (auto _ : state) {
    bool ok = true;
    const double wallBefore = own.wallSeconds;
    own.Run([&] {
      XmlDocument xml;
      ok = xml.LoadBytes(document.bytes.data(), document.bytes.size());
      benchmark::DoNotOptimize(xml.FirstChild());
    });
    ref.Run([&] {
      pugi::xml_document xml;
      ok = xml.load_buffer(document.bytes.data(), document.bytes.size(), kPugixmlOptions,
                           document.pugixmlEncoding) &&
           ok;
      benchmark::DoNotOptimize(xml.first_child());
    });
    if (!ok) {
      state.SkipWithError("a document did not load");
      break;
    }
    state.SetIterationTime(own.wallSeconds - wallBefore);
  }
  SetRatios(state, own, ref);
}

// Each iteration saves the tree read from the narrow form with our model
// (into memory through the file access) and with pugixml (into a string).
void BM_SaveVsPugixml(benchmark::State& state) {
  const Document& document = GetDocument(Form::kNarrow);
  XmlDocument xml;
  pugi::xml_document pugixml;
  if (!xml.LoadBytes(document.bytes.data(), document.bytes.size()) ||
      !pugixml.load_buffer(document.bytes.data(), document.bytes.size(), kPugixmlOptions,
                           document.pugixmlEncoding)) {
    Fail("a parser refused the document");
  }
  MemoryFile file;
  StringWriter writer;
  XmlFileAccess* previous = XmlSetFileAccess(&file);
  // One untimed save of each first, for the pages touched the first time.
  if (!xml.SaveFile("bench.xml")) Fail("our model did not save the document");
  pugixml.save(writer, "    ", pugi::format_default | pugi::format_write_bom,
               pugi::encoding_utf16_le);
  Side own, ref;
  for (auto _ : state) {
    bool ok = true;
    const double wallBefore = own.wallSeconds;
    own.Run([&] {
      ok = xml.SaveFile("bench.xml");
      benchmark::DoNotOptimize(file.bytes.data());
    });
    ref.Run([&] {
      writer.text.clear();
      pugixml.save(writer, "    ", pugi::format_default | pugi::format_write_bom,
                   pugi::encoding_utf16_le);
      benchmark::DoNotOptimize(writer.text.data());
    });
    if (!ok) {
      state.SkipWithError("the document did not save");
      break;
    }
    state.SetIterationTime(own.wallSeconds - wallBefore);
  }
  XmlSetFileAccess(previous);
  SetRatios(state, own, ref);
}

}  // namespace

// libxml2 leaves the heap the most fragmented, so its rows run last.
BENCHMARK_CAPTURE(BM_XmlDocumentParse, narrow, Form::kNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PugixmlParse, narrow, Form::kNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_XmlDocumentParse, utf16, Form::kUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PugixmlParse, utf16, Form::kUtf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XmlDocumentSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PugixmlSave)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseVsPugixml, narrow, Form::kNarrow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ParseVsPugixml, utf16, Form::kUtf16)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveVsPugixml)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Libxml2Parse, narrow, Form::kNarrow)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Libxml2Parse, utf16, Form::kUtf16)->Unit(benchmark::kMillisecond);
