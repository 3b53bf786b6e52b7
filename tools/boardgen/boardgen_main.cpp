// felm-boardgen: writes a generated board (CONFIG.RA, FILES.RA, the file
// database and FELM.CFG) into a host directory.

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "boardgen/board_generator.h"
#include "boardgen/calendar.h"
#include "platform/system_clock.h"
#include "platform/test_clock.h"

namespace {

// Goes to stderr alone when the arguments are wrong, and to stdout in front of kHelp when help is
// asked for. A new option needs a place here, in kHelp and in ParseOption or ParseArguments.
constexpr char kUsage[] =
    "usage: felm-boardgen <dir> [--seed N] [--areas N] [--entries N] [--min-desc N]"
    " [--max-entries N] [--max-desc N] [--new-share F] [--groups N] [--new-days N]"
    " [--deleted-share F] [--out-of-order F] [--packed] [--mixed-case] [--area-files]"
    " [--upload AREA] [--today YYYY-MM-DD] [--dos-drive X=HOSTDIR]\n"
    "       felm-boardgen --help\n";

// The values in brackets repeat the defaults of BoardParams by hand, so a changed default must be
// changed here too.
constexpr char kHelp[] =
    "\n"
    "Writes a generated Remote Access 2.0x board into <dir>: CONFIG.RA, FILES.RA,\n"
    "the file database (FDB/HDR, FDB/IDX, FDB/TXT), an empty SYSTEM.LOG, LISTS/\n"
    "and a FELM.CFG that lists every area. The same options give the same bytes.\n"
    "Without --packed the board is unpacked (deleted entries, descriptions out of\n"
    "order) and its FELM.CFG asks for a compaction.\n"
    "\n"
    "  --seed N            random seed (1)\n"
    "  --areas N           number of file areas, up to 65535 (10)\n"
    "  --entries N         entries per area (20)\n"
    "  --max-entries N     each area holds --entries to N entries\n"
    "  --min-desc N        shortest description in bytes (40)\n"
    "  --max-desc N        longest description in bytes (400)\n"
    "  --new-share F       share of files dated within NEW_DAYS, 0 to 1 (0.1)\n"
    "  --groups N          area groups 1..N, N up to 65535 (5)\n"
    "  --new-days N        NEW_DAYS of FELM.CFG, 1 to 32767 (7)\n"
    "  --deleted-share F   share of entries marked deleted, 0 to 1 (0.05)\n"
    "  --out-of-order F    share of descriptions out of order, 0 to 1 (0.2)\n"
    "  --packed            as a compaction leaves it: packed, nothing deleted,\n"
    "                      COMPRESS_FILEBASE No\n"
    "  --mixed-case        the file base's directories and files in lower and\n"
    "                      mixed case, chosen per name (fdb1.hdr, Fdb2.Txt), as\n"
    "                      a board copied over from DOS has them\n"
    "  --area-files        each area's directory with a file of the entry's size\n"
    "                      for every entry not deleted or offline (every other\n"
    "                      name in lower case)\n"
    "  --upload AREA       area AREA holds one file more after its other entries,\n"
    "                      dated the board's day, as an upload adds it; the rest\n"
    "                      of the board keeps the bytes it has without it\n"
    "  --today YYYY-MM-DD  the day the file dates count back from (today, or\n"
    "                      the day of FELM_TEST_NOW where a test sets it)\n"
    "  --dos-drive X=DIR   write DOS paths (X:\\...) into CONFIG.RA, FILES.RA and\n"
    "                      FELM.CFG, drive X: being the host directory DIR, which\n"
    "                      must hold <dir>; prints the FELM_DRIVE_X and RA settings\n"
    "                      for the run and writes them to <dir>/FELM.ENV\n"
    "  --help              this text\n";

// Accepts the text only if the number fills it: "12x" stops at the x and fails, as do an empty
// text, a leading blank or "+", and a number too large for Int. A minus sign is refused for the
// unsigned seed. *value may be changed even when the result is false, as "12x" stores 12.
template <typename Int>
bool ParseInt(std::string_view text, Int* value) {
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size();
}

// An empty text needs its own test, since strtod would give 0 with `end` at the closing zero byte,
// which looks like success. NaN fails both comparisons and is refused too.
bool ParseShare(const std::string& text, double* value) {
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return !text.empty() && *end == '\0' && *value >= 0 && *value <= 1;
}

bool ParseDate(std::string_view text, felm::LocalDateTime* today) {
  // The length comes first, so that the two dashes and the parts cut out below are in range.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  int year, month, day;
  // The order matters: year, month and day have no value until ParseInt succeeds, and IsValidDate
  // is reached only after all three did.
  if (!ParseInt(text.substr(0, 4), &year) || !ParseInt(text.substr(5, 2), &month) ||
      !ParseInt(text.substr(8, 2), &day) || !felm::IsValidDate(year, month, day)) {
    return false;
  }
  // Files are dated from 1994 on, and DOS dates after 2043 compare negative.
  if (year < 1995 || year > 2043) return false;
  *today = felm::LocalDateTime{year, month, day, 12, 0, 0, 0};
  // *today is set only for an accepted date, with noon as its time.
  return true;
}

// Sets one option that takes a value, and returns false for an unknown name or a bad value. The
// number is stored before its range is checked, so after false *p may hold a refused value and
// must not be used.
bool ParseOption(const std::string& name, const std::string& value, felm::BoardParams* p) {
  if (name == "--seed") return ParseInt(value, &p->seed);
  if (name == "--areas") return ParseInt(value, &p->areas) && p->areas >= 0 && p->areas <= 65535;
  if (name == "--entries") return ParseInt(value, &p->entries_per_area) && p->entries_per_area >= 0;
  if (name == "--max-entries")
    return ParseInt(value, &p->max_entries_per_area) && p->max_entries_per_area >= 0;
  if (name == "--min-desc") return ParseInt(value, &p->min_description) && p->min_description >= 0;
  if (name == "--max-desc") return ParseInt(value, &p->max_description) && p->max_description >= 0;
  if (name == "--new-share") return ParseShare(value, &p->new_share);
  if (name == "--deleted-share") return ParseShare(value, &p->deleted_share);
  if (name == "--out-of-order") return ParseShare(value, &p->out_of_order_share);
  if (name == "--groups")
    return ParseInt(value, &p->groups) && p->groups >= 1 && p->groups <= 65535;
  if (name == "--new-days")
    return ParseInt(value, &p->new_days) && p->new_days >= 1 && p->new_days <= 32767;
  // Only the lower limit can be checked here; --areas may still follow, so ParseArguments compares
  // the two at the end.
  if (name == "--upload") return ParseInt(value, &p->upload_area) && p->upload_area >= 1;
  if (name == "--today") return ParseDate(value, &p->today);
  if (name == "--dos-drive") return felm::ParseDosDrive(value, &p->dos_drive);
  return false;
}

// Reads the options from left to right, a later one replacing an earlier one. An empty *dir stands
// for "no directory yet", so it must be empty on entry.
bool ParseArguments(int argc, char** argv, std::string* dir, felm::BoardParams* params) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--packed") {
      // Takes effect at its place in the line: "--deleted-share 0.3 --packed" gives no deleted
      // entries, while the other order gives 0.3.
      params->MakePacked();
    } else if (arg == "--mixed-case") {
      params->mixed_case = true;
    } else if (arg == "--area-files") {
      params->area_files = true;
    } else if (arg == "--unpacked" || arg == "--compress") {
      // The defaults now; still taken, so older command lines keep working.
    } else if (arg.starts_with("--")) {
      // The next argument is taken as the value whatever it looks like, so "--seed --packed" fails
      // in ParseInt instead of setting `packed`.
      if (i + 1 >= argc || !ParseOption(arg, argv[i + 1], params)) return false;
      ++i;
    } else if (dir->empty()) {
      *dir = arg;
    } else {
      return false;
    }
  }
  // Limits between two options wait until all are read, as either may come first. The defaults
  // take part: "--min-desc 500" alone is refused, the longest description being 400.
  // max_entries_per_area is not compared, since a value not above entries_per_area just leaves the
  // count fixed.
  return !dir->empty() && params->min_description <= params->max_description &&
         params->upload_area <= params->areas;
}

}  // namespace

// Exit code 0 means the board was written or help shown, 1 that the generation failed, 2 that the
// arguments or the test date were not understood.
int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::printf("%s%s", kUsage, kHelp);
    return 0;
  }
  std::string dir;
  felm::BoardParams params;
  // Without --today the board's new files are those of the last days, so
  // that FELM run on it today finds them; "today" is FELM's own, fixed by
  // FELM_TEST_NOW where a test sets it.
  params.today = felm::SystemClock().Now();
  // An unset or empty variable leaves the system's date. A malformed one ends the run even if
  // --today is given, because it is read first.
  if (const char* now = std::getenv(felm::kTestNowVariable); now != nullptr && *now != '\0' &&
      !felm::ParseTestNow(now, &params.today)) {
    std::fprintf(stderr, "felm-boardgen: %s=%s is not a date\n", felm::kTestNowVariable, now);
    return 2;
  }
  // Comes after the clock and the variable, so that --today overrides both.
  if (!ParseArguments(argc, argv, &dir, &params)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string error;
  if (!felm::GenerateBoard(dir, params, &error)) {
    std::fprintf(stderr, "felm-boardgen: %s\n", error.c_str());
    return 1;
  }
  // The board holds DOS paths: say what a run on it needs.
  if (params.dos_drive.letter != 0) {
    // Only these settings go to stdout, and errors to stderr, so a caller can capture them.
    // BoardRoot makes the directory absolute, so a relative <dir> works too.
    std::fputs(felm::BoardEnvironment(felm::BoardRoot(dir), params.dos_drive).c_str(), stdout);
  }
  return 0;
}
