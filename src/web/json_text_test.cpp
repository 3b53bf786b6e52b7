#include "web/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace felm {
namespace {

TEST(JsonTextTest, EscapesAndConverts) {
  struct Case {
    std::string cp437;
    std::string json;
  } cases[] = {
      {"plain text", "plain text"}, {"say \"hi\"", "say \\\"hi\\\""}, {"C:\\DOS", "C:\\\\DOS"},
      {"one\r\ntwo", "one\\ntwo"},  {"caf\x82", "caf\xC3\xA9"},       {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(JsonText(c.cp437), c.json) << c.cp437;
}

// Plain bytes are copied in runs found many bytes at a time: every byte
// that needs a change must be caught wherever it stands in a long text,
// at the start, in the middle or at the end of such a run.
TEST(JsonTextTest, EveryByteAtEveryPlaceOfALongText) {
  for (int value = 0; value < 256; ++value) {
    const char byte = static_cast<char>(value);
    const std::string alone = JsonText(std::string(1, byte));
    for (size_t at = 0; at < 40; ++at) {
      std::string text(40, 'a');
      text[at] = byte;
      std::string expected = std::string(at, 'a') + alone + std::string(39 - at, 'a');
      ASSERT_EQ(JsonText(text), expected) << "byte " << value << " at " << at;
    }
  }
}

TEST(JsonTextTest, LineEndsAcrossLongRuns) {
  for (size_t at = 0; at < 39; ++at) {
    std::string text(40, 'x');
    text[at] = '\r';
    text[at + 1] = '\n';
    EXPECT_EQ(JsonText(text), std::string(at, 'x') + "\\n" + std::string(38 - at, 'x')) << at;
  }
}

}  // namespace
}  // namespace felm
