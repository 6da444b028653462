/*
 * Collects report entries, shows them in a message box and saves them to a stream. VReportMessage
 * takes numbered raw messages first; AddEntriesToVReport sorts them, merges those with the same
 * number and has FillInReportMessage word each group before it becomes an entry of m_Report.
 * ShowReport and SaveReport work on those entries, so AddEntriesToVReport must run before them. A
 * report owns its entries and deletes them on Reset.
 */
#include "ostbase71/system/VReport.h"

#include "ostbase71/streams/IVFileStream.h"
#include "platform/MessageBox.h"

#include <cstring>
#include <new>
#include <string>

// ---- entries ----

VReportEntry::VReportEntry(VReportType type) : m_eType(type) {}

// Returns null when memory runs out, so callers must check before setting texts.
VReportEntry* VReportEntry::CreateNewEntry(VReportType type) {
  return new (std::nothrow) VReportEntry(type);
}

void VReportEntry::SetInfoStr(const char* text) {
  m_Info = text ? text : "";
}

void VReportEntry::SetDescrStr(const char* text) {
  m_Descr = text ? text : "";
}

void VReportEntry::SetDetailStr(const char* text) {
  m_Detail = text ? text : "";
}

// ---- the report ----

VReport::~VReport() {
  Reset();
}

// Takes ownership: the entry must come from new and must not be deleted by the caller. Null is
// ignored.
void VReport::AddEntry(VReportEntry* entry) {
  if (entry) Append(entry);
}

// The base list holds bare pointers, so the entries are deleted before it is emptied.
void VReport::Reset() {
  for (int i = 0; i < GetLength(); ++i) delete Get(i);
  VPList::Reset();
}

namespace {

const char* TypeName(VReportType type) {
  switch (type) {
    case VReportType_Info:
      return "Info";
    case VReportType_Warning:
      return "Warning";
    case VReportType_Error:
      return "Error";
  }
  return "???";
}

// Texts from catalogues end their lines with "\r\n"; the listing uses "\n".
void AppendLines(std::string& out, const char* text) {
  for (const char* p = text; *p; ++p) {
    if (*p != '\r') out += *p;
  }
  // Ends the text's line unless it already ended. An empty description adds nothing, since its
  // heading has just ended a line, while an empty info text still ends the "Info: " line.
  if (!out.empty() && out.back() != '\n') out += '\n';
}

}  // namespace

// The dialog of the original is a list of the entries with two panes for the
// selected entry's description and detail. A message box cannot select, so
// every entry is listed with both texts: the same content, read in order.
int VReport::ShowDialog(const char* title, int /*ownerWindow*/) {
  std::string text;
  platform::MessageBoxIcon icon = platform::MessageBoxIcon::Information;
  for (int i = 0; i < GetReportCount(); ++i) {
    const VReportEntry* entry = GetReport(i);
    if (i > 0) text += '\n';
    text += std::string(TypeName(entry->GetReportType())) + ": ";
    AppendLines(text, entry->GetInfoStr());
    text += "Description:\n";
    AppendLines(text, entry->GetDecrStr());
    text += "Detail:\n";
    AppendLines(text, entry->GetDetailStr());
    // The icon follows the gravest entry: an error sets it for good, and a warning raises it only
    // while no error has been seen.
    if (entry->GetReportType() == VReportType_Error) {
      icon = platform::MessageBoxIcon::Error;
    } else if (entry->GetReportType() == VReportType_Warning &&
               icon != platform::MessageBoxIcon::Error) {
      icon = platform::MessageBoxIcon::Warning;
    }
  }
  platform::MessageBoxRequest request{text.c_str(), title ? title : "",
                                      platform::MessageBoxButtons::Ok, icon};
  platform::ShowMessageBox(request);
  return 1;
}

// ---- raw messages ----

VReportMessage::~VReportMessage() {
  ResetAll();
}

void VReportMessage::AddEntry(int number, const char* data) {
  RawMessage* message = new RawMessage{number, VString(data ? data : "")};
  m_RawMessages.Append(message);
}

void VReportMessage::ResetVReportMessage() {
  for (int i = 0; i < m_RawMessages.GetLength(); ++i) {
    delete static_cast<RawMessage*>(m_RawMessages.Get(i));
  }
  m_RawMessages.Reset();
}

// Sort passes pointers to the list's slots, hence the double indirection. Comparing instead of
// subtracting avoids overflow for numbers far apart.
int VReportMessage::CompareEntries(const void* a, const void* b) {
  const RawMessage* x = *static_cast<RawMessage* const*>(a);
  const RawMessage* y = *static_cast<RawMessage* const*>(b);
  return x->number < y->number ? -1 : (x->number > y->number ? 1 : 0);
}

// Turns each run of equal numbers into at most one entry. Messages (7, "a"), (3, "b"), (7, "")
// give "b\r\n" for 3 and "a\r\n" for 7, as empty data adds no line. The raw messages stay, so a
// second call without a reset adds their entries again.
void VReportMessage::AddEntriesToVReport(VReportType minimum) {
  m_RawMessages.Sort(&CompareEntries);
  VString joined;
  const int count = m_RawMessages.GetLength();
  for (int i = 0; i < count; ++i) {
    const RawMessage* message = static_cast<RawMessage*>(m_RawMessages.Get(i));
    if (!message->data.IsEmpty()) {
      joined += message->data;
      joined += "\r\n";
    }
    const bool lastOfRun =
        i + 1 == count ||
        static_cast<RawMessage*>(m_RawMessages.Get(i + 1))->number != message->number;
    if (!lastOfRun) continue;
    VString info, detail, description;
    // Preset, so an override of FillInReportMessage that leaves type alone produces an error
    // entry.
    VReportType type = VReportType_Error;
    FillInReportMessage(message->number, joined, info, detail, description, type);
    if (type >= minimum) {
      VReportEntry* entry = VReportEntry::CreateNewEntry(type);
      if (entry) {
        entry->SetInfoStr(info.AsChar());
        entry->SetDescrStr(description.AsChar());
        entry->SetDetailStr(detail.AsChar());
        m_Report.AddEntry(entry);
      }
    }
    // Cleared after dropped groups too, or their data would run into the next number's text.
    joined = "";
  }
}

void VReportMessage::FillInReportMessage(int /*number*/, VString& data, VString& info,
                                         VString& detail, VString& description, VReportType& type) {
  info = "No errors or warnings defined";
  description =
      "No error messages or warnings were defined. Please, override "
      "VReportMessage::FillInReportMessage to define your own messages.";
  detail = "The message data was:\r\n";
  detail += data;
  type = VReportType_Error;
}

void VReportMessage::ShowReport(const char* title) {
  if (m_Report.GetReportCount() > 0) m_Report.ShowDialog(title, 0);
}

int VReportMessage::SaveReport(const char* fileName, const char* header, int append,
                               IVFileStreamManager* manager) {
  if (!fileName) return 0;
  if (!manager) manager = Ostbase_GetFileStreamManager();
  if (!manager) return 0;
  // An empty report counts as success, and no file is created or touched.
  if (m_Report.GetReportCount() == 0) return 1;
  IVFileOutStream* out = manager->Create(fileName, append ? 1 : 0);
  if (!out) return 0;
  bool ok = true;
  // A short write counts as failure. After the first one ok stays false and later texts are
  // skipped, so the result covers the whole sequence.
  auto write = [&](const char* text) {
    const int size = static_cast<int>(std::strlen(text));
    if (ok && size > 0) ok = out->Write(text, size) == size;
  };
  if (header) {
    write(header);
    write("\r\n\r\n");
  }
  for (int i = 0; i < m_Report.GetReportCount(); ++i) {
    const VReportEntry* entry = m_Report.GetReport(i);
    switch (entry->GetReportType()) {
      case VReportType_Info:
        write("Information:\r\n");
        break;
      case VReportType_Warning:
        write("Warning:\r\n");
        break;
      case VReportType_Error:
        write("Error:\r\n");
        break;
      default:
        write("*** UNKNOWN TYPE ***:\r\n");
        break;
    }
    write(entry->GetInfoStr());
    write("\r\n");
    write(entry->GetDecrStr());
    write("\r\n");
    write(entry->GetDetailStr());
    write("\r\n\r\n");
  }
  // What the stream still buffers may fail too; after Close nobody could tell.
  out->Flush();
  if (out->m_bWriteFailed) ok = false;
  out->Close();
  return ok ? 1 : 0;
}
