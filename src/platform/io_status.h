#ifndef FELM_PLATFORM_IO_STATUS_H_
#define FELM_PLATFORM_IO_STATUS_H_

namespace felm {

// The pending I/O error. A failing file operation records its code (a later
// failure replaces it); while a code is pending, text reads and writes do
// nothing. The probes, IoCheck and the guarded operations take and clear it.
class IoStatus {
 public:
  bool ok() const { return pending_ == 0; }
  int pending() const { return pending_; }
  void Fail(int code) {
    if (code != 0) pending_ = code;
  }
  // Returns the pending code and clears it (the run-time's IOResult query).
  int Take() {
    int code = pending_;
    pending_ = 0;
    return code;
  }

 private:
  int pending_ = 0;
};

}  // namespace felm

#endif  // FELM_PLATFORM_IO_STATUS_H_
