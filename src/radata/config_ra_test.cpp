/*
 * Checks the configuration record by setting fields and looking at both the raw bytes and the
 * getters. The tests also damage length bytes by hand, to pin down which texts are cut to a
 * capacity and which may read on into later fields.
 */
#include "radata/config_ra.h"

#include <gtest/gtest.h>

#include <string>

namespace felm {
namespace {

namespace cfg = layout::config_ra;

TEST(RaConfigTest, FieldsStandAtTheirOffsets) {
  RaConfig config;
  config.set_version(0x0200);
  config.set_system_directory("C:\\RA");
  config.set_system_name("The Board");
  config.set_sysop_name("Sam Sysop");
  config.set_system_log_path("C:\\RA\\RA.LOG");
  config.set_location("Springfield");
  config.set_file_base_path("C:\\RA\\FDB\\");

  // The version is stored low byte first, so 0x0200 puts 0x00 before 0x02.
  EXPECT_EQ(0x00, config.bytes[0]);
  EXPECT_EQ(0x02, config.bytes[1]);
  // Each text starts with its length byte: 5 for C:\RA, with the first character one byte further
  // on.
  EXPECT_EQ(5, config.bytes[cfg::kSystemDirectory]);
  EXPECT_EQ('C', config.bytes[cfg::kSystemDirectory + 1]);
  EXPECT_EQ(9, config.bytes[cfg::kSystemName]);
  EXPECT_EQ(9, config.bytes[cfg::kSysopName]);
  EXPECT_EQ(12, config.bytes[cfg::kSystemLogPath]);
  EXPECT_EQ(11, config.bytes[cfg::kLocation]);
  EXPECT_EQ(10, config.bytes[cfg::kFileBasePath]);

  EXPECT_EQ(0x0200, config.version());
  EXPECT_EQ("C:\\RA", config.system_directory());
  EXPECT_EQ("The Board", config.system_name());
  EXPECT_EQ("Sam Sysop", config.sysop_name());
  EXPECT_EQ("C:\\RA\\RA.LOG", config.system_log_path());
  EXPECT_EQ("Springfield", config.location());
  EXPECT_EQ("C:\\RA\\FDB\\", config.file_base_path());
}

TEST(RaConfigTest, AllZeroRecordReadsEmpty) {
  RaConfig config;
  EXPECT_EQ(0, config.version());
  EXPECT_EQ("", config.system_name());
  EXPECT_EQ("", config.file_base_path());
}

TEST(RaConfigTest, FileBasePathHoldsAtMostSixtyCharacters) {
  RaConfig config;
  // The writer cuts the 70 characters to 60 and stores the cut length, not the one asked for.
  config.set_file_base_path(std::string(70, 'P'));
  EXPECT_EQ(60, config.bytes[cfg::kFileBasePath]);
  EXPECT_EQ(std::string(60, 'P'), config.file_base_path());
  // A corrupted length byte is not trusted either.
  config.bytes[cfg::kFileBasePath] = 255;
  EXPECT_EQ(std::string(60, 'P'), config.file_base_path());
}

TEST(RaConfigTest, SettersDoNotRunIntoTheNextField) {
  RaConfig config;
  config.set_system_log_path("LOG");
  // The log path is set first, so a sysop name written past its room would damage it and show in
  // the last check.
  config.set_sysop_name(std::string(100, 'S'));
  EXPECT_EQ(std::string(cfg::kSysopNameRoom, 'S'), config.sysop_name());
  EXPECT_EQ("LOG", config.system_log_path());
}

TEST(RaConfigTest, OverlongLengthByteIsReadAsThatManyBytes) {
  RaConfig config;
  // The board's own rooms are not checked: a long length byte takes the bytes
  // of the following fields (the record's end is the generic reader's cut).
  config.set_sysop_name(std::string(35, 'S'));
  config.set_system_log_path("LOGFILE");
  config.bytes[cfg::kSysopName] = 40;
  std::string sysop = config.sysop_name();
  // A size of 40 also needs those bytes to hold no zero, because the getter would end the text
  // there.
  ASSERT_EQ(40u, sysop.size());
  // The text begins one byte behind the field's offset, hence the - 1. The character found is the
  // log path's own length byte, 7 for LOGFILE.
  EXPECT_EQ('\7', sysop[cfg::kSystemLogPath - cfg::kSysopName - 1]);
}

// The texts are names and list lines: they end at a zero byte.
TEST(RaConfigTest, TextsEndAtAZeroByte) {
  RaConfig config;
  // The explicit length keeps the zero and the 4 characters behind it in the string; a plain
  // literal would end at BBS.
  config.set_system_name(std::string("BBS\0junk", 8));
  config.set_system_log_path(std::string("C:\\RA\\LOG\0.TXT", 15));
  EXPECT_EQ(config.system_name(), "BBS");
  EXPECT_EQ(config.system_log_path(), "C:\\RA\\LOG");
}

}  // namespace
}  // namespace felm
