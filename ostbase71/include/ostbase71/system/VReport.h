// Error and warning reports. A long operation (loading a scene, exporting,
// validating) collects numbered raw messages in a VReportMessage; at the end
// AddEntriesToVReport turns them into report entries through the client's
// catalogue (FillInReportMessage), one entry per message number. The report is
// then shown (ShowReport) or saved as text (SaveReport).
//
// Shown reports are a text listing of the entries (type, title, description,
// detail) in a platform message box; without a display the listing goes to
// the console (stderr). One thread at a time.
#pragma once

#include "ostbase71/Oadt/VPList.h"
#include "ostbase71/Oadt/VString.h"
#include "ostbase71/core/Ostbase.h"

class IVFileStreamManager;

// Stored as int: entries of other values exist and are shown as unknown.
enum VReportType : int {
  VReportType_Info = 0,
  VReportType_Warning = 1,
  VReportType_Error = 2,
};

class OSTBASE_API VReportEntry {
 public:
  // Empty texts.
  explicit VReportEntry(VReportType type);
  VReportEntry(const VReportEntry& other) = default;
  VReportEntry& operator=(const VReportEntry& other) = default;

  // A new entry (delete it, or hand it to a VReport); null when memory is
  // exhausted.
  static VReportEntry* CreateNewEntry(VReportType type);

  // Each copies the text; null gives an empty text.
  void SetInfoStr(const char* text);
  void SetDescrStr(const char* text);
  void SetDetailStr(const char* text);
  void SetReportType(VReportType type) { m_eType = type; }

  // Never null: an empty text reads as "".
  const char* GetInfoStr() const { return m_Info.AsChar(); }
  const char* GetDecrStr() const { return m_Descr.AsChar(); }  // the description
  const char* GetDetailStr() const { return m_Detail.AsChar(); }
  VReportType GetReportType() const { return m_eType; }

 private:
  VString m_Info;  // the one-line title
  VString m_Descr;
  VString m_Detail;
  VReportType m_eType;
};

// The entries of a report, owned by it.
class OSTBASE_API VReport : public VTypedPList<VReportEntry> {
 public:
  VReport() = default;
  VReport(const VReport&) = delete;
  VReport& operator=(const VReport&) = delete;
  // Deletes the entries.
  ~VReport() override;

  // Appends entry; the report owns it from now on. Null is ignored.
  void AddEntry(VReportEntry* entry);
  int GetReportCount() const { return GetLength(); }
  // index must lie in [0, GetReportCount()).
  VReportEntry* GetReport(int index) const { return Get(index); }
  // Deletes every entry and empties the list.
  void Reset();

  // Shows the entries under title, modally, as a text listing in a message
  // box; without a display the listing is printed to stderr. 1 when the
  // listing was shown. ownerWindow is not used on this platform.
  int ShowDialog(const char* title, int ownerWindow);
};

class OSTBASE_API VReportMessage {
 public:
  VReportMessage() = default;
  VReportMessage(const VReportMessage&) = delete;
  VReportMessage& operator=(const VReportMessage&) = delete;
  // Deletes the entries and the raw messages.
  virtual ~VReportMessage();

  // Appends a raw message; null data gives an empty text.
  void AddEntry(int number, const char* data);
  // Sorts the raw messages by number and turns each distinct number into at
  // most one entry: FillInReportMessage gets the data texts of all messages
  // with that number, each followed by "\r\n" (empty ones left out), and the
  // entry is added when the type it sets is at least minimum. The raw
  // messages stay, so converting twice adds the entries twice.
  void AddEntriesToVReport(VReportType minimum);
  // The client's catalogue: fills the texts and the type of the entry for
  // message number, given the joined data. type comes in as error. The
  // default describes the missing catalogue.
  virtual void FillInReportMessage(int number, VString& data, VString& info, VString& detail,
                                   VString& description, VReportType& type);

  // ShowDialog(title, 0) when the report has entries.
  void ShowReport(const char* title);
  // Writes the report as text to fileName through manager (the current
  // stream manager when null): the header and "\r\n\r\n" when a header is
  // given, then per entry its type line, title, description and detail, each
  // ending with "\r\n", and one more "\r\n". append 1 appends to an existing
  // file, 0 replaces it. An empty report writes no file and gives 1. 0 for a
  // null name, no manager, a file that cannot be created or a write that
  // fails (the stream is flushed and its failed-write flag read before it is
  // closed).
  int SaveReport(const char* fileName, const char* header, int append,
                 IVFileStreamManager* manager);

  void ResetVReport() { m_Report.Reset(); }
  void ResetVReportMessage();
  void ResetAll() {
    ResetVReport();
    ResetVReportMessage();
  }

  // The order of raw messages: by number, ascending (for VPList::Sort).
  static int CompareEntries(const void* a, const void* b);

 protected:
  struct RawMessage {
    int number;
    VString data;
  };

  VReport m_Report;
  VPList m_RawMessages;  // RawMessage*, owned
};
