// BLError: the base library's error record.
//
// Creating one writes "*** EXCEPTION <code in hex> at <file> (<line>):
// <message>" to the log file (BLLogFile.h); a null message or file is
// "UNKNOWN". Containers, strings and the other parts of the base library
// create one for every allocation failure or misuse and then go on with a
// failure result; a few callers throw it. Copies (a thrown record) do not
// log again.
//
// Codes in use: 1 out of memory, 2 invalid argument or state, 3 call on a
// terminated script, 4 thread creation failed.
#pragma once

class BLError {
 public:
  BLError(const char* message, int code, const char* file, int line);
  BLError(const BLError& other);
  BLError& operator=(const BLError& other);
  ~BLError();

  // Never null: a text that could not be copied reads "UNKNOWN".
  const char* GetMessage() const { return m_message != nullptr ? m_message : "UNKNOWN"; }
  int GetCode() const { return m_code; }
  const char* GetFile() const { return m_file != nullptr ? m_file : "UNKNOWN"; }
  int GetLine() const { return m_line; }

 private:
  char* m_message;
  int m_code;
  char* m_file;
  int m_line;
};
