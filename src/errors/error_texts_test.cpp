/*
 * Checks ErrorText against a table of codes and expected messages, in which codes with an entry
 * stand beside codes without one.
 */
#include "errors/error_texts.h"

#include <gtest/gtest.h>

namespace felm {
namespace {

// Both sides of a gap are listed, so that a shifted boundary shows: 106 has a text and 107 has
// none, 199 has none and 200 has one.
TEST(ErrorTextTest, EveryRangeMapsToItsEntry) {
  const struct {
    unsigned code;
    const char* text;
  } cases[] = {
      {0, "Ok.."},
      {1, "Function number invalid"},
      {2, "File not found"},
      {14, "Unknown Error"},
      {15, "Invalid drive"},
      {39, "(DOS 4+) insufficient disk space"},
      {40, "Unknown Error"},
      {45, "Unknown Error"},
      {49, "Unknown Error"},
      {50, "Network request not supported"},
      {65, "Network: Access denied"},
      {80, "File exists"},
      {90, "(DOS 4+) required system component not installed"},
      {91, "Unknown Error"},
      {95, "Unknown Error"},
      {100, "Disk read error"},
      {101, "Disk write error (Disk full?)"},
      {103, "File not open"},
      {106, "Invalid numeric format"},
      {107, "Unknown Error"},
      {150, "Unknown Error"},
      {199, "Unknown Error"},
      {200, "Division by zero"},
      {201, "Range check error"},
      {203, "Heap overflow error"},
      {216, "General Protection fault"},
      {217, "Unknown Error"},
      {230, "Unknown Error"},
      {254, "Unknown Error"},
      {255, "Control Break pressed"},
      {256, "Invalid DOS version"},
      {261, "286 or better required"},
      {262, "Unknown Error"},
      {65535, "Unknown Error"},
  };
  // A string_view is compared with a C string here, so the characters count, not the pointers. The
  // streamed code tells which row failed.
  for (const auto& c : cases) EXPECT_EQ(ErrorText(c.code), c.text) << c.code;
}

}  // namespace
}  // namespace felm
