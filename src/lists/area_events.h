#ifndef FELM_LISTS_AREA_EVENTS_H_
#define FELM_LISTS_AREA_EVENTS_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "lists/list_context.h"

namespace felm {

// What reading and writing one area block tells the run besides the list
// text: the progress line, the problems that do not end the run, and the
// stops. The one-thread pass acts on them at once (DirectAreaEvents); the
// pipelined pass records them while a worker formats the area and acts on
// them when the area's turn comes (AreaRecording).
class AreaEvents {
 public:
  virtual ~AreaEvents() = default;
  // "Reading area # <n> - <name>" on the progress line.
  virtual void ShowProgress(uint32_t area, const std::string& name) = 0;
  // An area file that cannot be read (ReportUnreadable).
  virtual void Unreadable(const std::string& file, std::string_view reason) = 0;
  // A stop signal that has come ends the run here (Stops::CheckInterrupt).
  virtual void CheckInterrupt() = 0;
  // The stops. The run's own events never return from them; a recording
  // notes the stop and returns, and the area's reader and writer then end
  // the area where it stands (DescriptionReader::stopped).
  // An area file another run holds locked: I/O failure `code` on `path`.
  virtual void StopLocked(int code, const std::string& path) = 0;
  // A description pointer that runs backwards (StopFileBaseUnpacked).
  virtual void StopUnpacked(const std::string& text_path) = 0;
  // Less than 32 KB free (Stops::DiskFull).
  virtual void StopDiskFull() = 0;
  // Whether the area is to be given up where it stands: a recording that
  // outgrew its budget, whose area is written again in its turn. Asked
  // after each entry.
  virtual bool GiveUpArea() const { return false; }
};

// Acts on every event at once, on the run's own screen, log and stops.
class DirectAreaEvents : public AreaEvents {
 public:
  explicit DirectAreaEvents(ListRunContext* context) : context_(context) {}

  void ShowProgress(uint32_t area, const std::string& name) override;
  void Unreadable(const std::string& file, std::string_view reason) override;
  void CheckInterrupt() override;
  // The stops end the run here: none returns.
  [[noreturn]] void StopLocked(int code, const std::string& path) override;
  [[noreturn]] void StopUnpacked(const std::string& text_path) override;
  [[noreturn]] void StopDiskFull() override;

 protected:
  // Called before anything that may end the program; the pipelined pass
  // stops its threads there.
  virtual void BeforeStop() {}

 private:
  ListRunContext* context_;
};

}  // namespace felm

#endif  // FELM_LISTS_AREA_EVENTS_H_
