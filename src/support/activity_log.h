#ifndef FELM_SUPPORT_ACTIVITY_LOG_H_
#define FELM_SUPPORT_ACTIVITY_LOG_H_

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/dos_file.h"

// The board's system log, shared with the board's other programs: only ever
// appended to, never created. Each line goes out as one append write, so
// that lines of programs writing at the same time never interleave.
namespace felm {

class ActivityLog {
 public:
  ActivityLog(FileSystem* files, IoStatus* io, Clock* clock);

  // Logging is on when the named file exists and opens for reading.
  // When on, opens it for appending and writes the empty line.
  void Open(const std::string& path);
  bool on() const { return on_; }
  // Marker "+" or "!", the date as DD Mon, HH:MM:SS, the message.
  void WriteLogLine(char marker, std::string_view message);
  // Reads the date that later lines carry (the list writers do this when
  // they take the date for a list head).
  void SetDate(int month, int day);
  void Close();

 private:
  // One line and its CR LF in one append write.
  void WriteRaw(std::string_view line);

  TextFile file_;
  IoStatus* io_;
  Clock* clock_;
  bool on_ = false;
  int month_ = 1;
  int day_ = 1;
  FileSystem* files_;
};

}  // namespace felm

#endif  // FELM_SUPPORT_ACTIVITY_LOG_H_
