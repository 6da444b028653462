// Every writer of the library through an output stream that takes all bytes
// it is given, as one that buffers them does, and loses those past a limit,
// which only its next Flush reports: a disk that fills up. A writer that
// reported success then would have lost data without a word.
#include "ostbase71/actions/VActionManager.h"
#include "ostbase71/graphics/image/Image_cl.h"
#include "ostbase71/graphics/shaders/VShaderFXLib.h"
#include "ostbase71/graphics/shaders/VSurfaceFXConfig.h"
#include "ostbase71/messaging/VSenderReceiver.h"
#include "ostbase71/system/VReport.h"

#include "ostbase71_test/ImageTestStreams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using image_test::MemoryStreamManager;
using image_test::ScopedMemoryManager;
using test_support::MemoryOutStream;

constexpr size_t kNoLimit = SIZE_MAX;

// What one run of a writer gave: its own verdict and the bytes that reached
// the stream.
struct WriteRun {
  bool ok;
  size_t bytes;
};

// A writer handed the stream itself (the caller closes it).
WriteRun ThroughStream(size_t limit, const std::function<bool(IVFileOutStream*)>& save) {
  MemoryOutStream out({.capacity = limit, .buffered = true});
  const bool ok = save(&out);
  out.Close();
  return {ok, out.bytes.size()};
}

// A writer that creates file through the manager it is given.
WriteRun ThroughManager(size_t limit, const char* file,
                        const std::function<bool(IVFileStreamManager*)>& save) {
  auto* files = new MemoryStreamManager;
  files->AddRef();
  files->writeLimit = limit == kNoLimit ? -1 : static_cast<long long>(limit);
  files->bufferedLimit = true;
  const bool ok = save(files);
  const size_t bytes = files->files.count(file) ? files->files[file].size() : 0;
  files->Release();
  return {ok, bytes};
}

// A small picture: 3 x 2 pixels of 24 bits.
void Fill(Image_cl& image) {
  std::vector<char> pixels(3 * 2 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<char>(i * 13);
  ASSERT_EQ(image.AddColorMap(3, 2, COLOR_DEPTH_24BPP, pixels.data()), 0);
}

std::string LastShaderError() {
  int line = -1;
  const char* error = VShaderFXLib::GetLastError(line);
  return error ? error : "";
}

class WarningLog : public VSenderReceiver {
 public:
  void OnReceive(VSenderReceiver*, int message, void* data) override {
    if (message == 1) warnings.emplace_back(data ? static_cast<const char*>(data) : "");
  }
  std::vector<std::string> warnings;
};

struct Writer {
  const char* name;
  // Writes through a stream that keeps at most limit bytes.
  std::function<WriteRun(size_t limit)> write;
};

const Writer kWriters[] = {
    {"VReportMessage::SaveReport",
     [](size_t limit) {
       return ThroughManager(limit, "report.txt", [](IVFileStreamManager* files) {
         VReportMessage report;
         report.AddEntry(7, "the data of message 7");
         report.AddEntriesToVReport(VReportType_Info);
         return report.SaveReport("report.txt", "Export", 0, files) == 1;
       });
     }},
    {"Image_cl::SaveBMP",
     [](size_t limit) {
       return ThroughStream(limit, [](IVFileOutStream* out) {
         Image_cl image(1);
         Fill(image);
         const long result = image.SaveBMP(out);
         EXPECT_TRUE(result == 0 || result == IMAGE_ERR_WRITE) << result;
         return result == 0;
       });
     }},
    {"Image_cl::SaveJPEG",
     [](size_t limit) {
       return ThroughStream(limit, [](IVFileOutStream* out) {
         Image_cl image(1);
         Fill(image);
         const long result = image.SaveJPEG(out, 90);
         EXPECT_TRUE(result == 0 || result == IMAGE_ERR_WRITE) << result;
         return result == 0;
       });
     }},
    {"Image_cl::SaveTEX",
     [](size_t limit) {
       return ThroughStream(limit, [](IVFileOutStream* out) {
         Image_cl image(1);
         Fill(image);
         const long result = image.SaveTEX(out);
         EXPECT_TRUE(result == 0 || result == IMAGE_ERR_WRITE) << result;
         return result == 0;
       });
     }},
    {"Image_cl::SaveSplittedTEX",
     [](size_t limit) {
       return ThroughManager(limit, "tile00.tex", [](IVFileStreamManager* files) {
         Image_cl image(1);
         Fill(image);
         char extension[] = ".tex";
         return image.SaveSplittedTEX("tile", extension, 8, 8, files) == 0;
       });
     }},
    {"VShaderFXLib::SaveOSFFile",
     [](size_t limit) {
       return ThroughManager(limit, "out.osf", [](IVFileStreamManager* files) {
         VShaderFXLib library;
         const bool ok = library.SaveOSFFile("out", OSF_LOADSAVE_DEFAULT, files) == 1;
         if (!ok) {
           EXPECT_EQ(LastShaderError(), "Couldn't write 'out.osf'");
         }
         return ok;
       });
     }},
    {"VSurfaceFXConfig::WriteO3SFile",
     [](size_t limit) {
       return ThroughManager(limit, "world.o3s", [](IVFileStreamManager* files) {
         VSurfaceFXConfig config;
         config.AddSurfaceEffect("floor", "water", nullptr, 0);
         return config.WriteO3SFile("world.o3s", files) == 1;
       });
     }},
    {"VActionManager::InternalLog",
     [](size_t limit) {
       // The log is created through the current stream manager.
       ScopedMemoryManager files;
       files->writeLimit = limit == kNoLimit ? -1 : static_cast<long long>(limit);
       files->bufferedLimit = true;
       WarningLog log;
       bool ok;
       {
         VActionManager manager;
         manager.Add(&log);
         EXPECT_EQ(manager.InternalLogSetFolder("C:\\tarvex-no-such-folder"), 1);
         ok = manager.InternalLog("Record a;\n") == 1;
         manager.InternalLogSetFile(nullptr);
         manager.Remove(&log);
       }
       const std::vector<std::string> expected =
           ok ? std::vector<std::string>{}
              : std::vector<std::string>{
                    "//Couldn't write the action log "
                    "'C:\\tarvex-no-such-folder\\ActionLog.log';\n"};
       EXPECT_EQ(log.warnings, expected);
       const auto it = files->files.find("C:\\tarvex-no-such-folder\\ActionLog.log");
       return WriteRun{ok, it == files->files.end() ? 0 : it->second.size()};
     }},
};

TEST(FailedWrites, AWriterWhoseBytesAreLostReportsFailure) {
  for (const Writer& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    const WriteRun whole = writer.write(kNoLimit);
    ASSERT_TRUE(whole.ok) << "with room for everything";
    ASSERT_GT(whole.bytes, 1u);
    // Exactly the room it needs is enough.
    EXPECT_TRUE(writer.write(whole.bytes).ok);
    for (const size_t limit : {size_t{0}, size_t{1}, whole.bytes / 2, whole.bytes - 1}) {
      SCOPED_TRACE(testing::Message() << "room for " << limit << " of " << whole.bytes);
      EXPECT_FALSE(writer.write(limit).ok);
    }
  }
}

}  // namespace
