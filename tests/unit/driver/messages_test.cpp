// The message levels and the small formatter.
#include "driver/messages.h"

#include <gtest/gtest.h>

#include <sstream>

namespace spanlight::driver {
namespace {

TEST(Format, KnowsOnlyStringsNumbersAndPercent) {
  EXPECT_EQ(format("Using `%s' as -l%s", {"/lib/libm.a", "m"}), "Using `/lib/libm.a' as -lm");
  EXPECT_EQ(format("code %d", {2}), "code 2");
  EXPECT_EQ(format("100%% sure"), "100% sure");
  EXPECT_EQ(format("%x%s|%5d|", {"a", 7}), "a|d|");  // `%x` and `%5` vanish; the `d` stays
  // A placeholder without a matching argument expands to nothing, so the text after it stays.
  EXPECT_EQ(format("%s and %s", {"one"}), "one and ");
  // A lone `%` at the very end is dropped.
  EXPECT_EQ(format("end %"), "end ");
}

struct Shown {
  int quiet;
  bool verbose;
  const char* expected;
};

TEST(Messages, LevelsAndPrefixes) {
  // Quiet level 1 hides info and verbose lines even with verbose set; level 2 hides warnings and
  // errors too. Verbose lines appear only at level 0 with verbose on.
  const Shown cases[] = {
      {0, false, "info\nspanrun warning: w\nspanrun error: e\n"},
      {0, true, "info\nspanrun: v\nspanrun warning: w\nspanrun error: e\n"},
      {1, true, "spanrun warning: w\nspanrun error: e\n"},
      {2, true, ""},
  };
  for (const Shown& c : cases) {
    std::ostringstream text;
    // Each case gets its own stream and Messages, so no output carries over between rows.
    Messages messages(text);
    messages.set_program_name("spanrun");
    messages.set_quiet_level(c.quiet);
    messages.set_verbose(c.verbose);
    messages.info("info");
    messages.verbose("v");
    messages.warning("w");
    messages.error("e");
    EXPECT_EQ(text.str(), c.expected);
  }
}

TEST(Messages, WithoutProgramName) {
  std::ostringstream text;
  Messages messages(text);
  messages.warning("careful");
  // The `%` inside an argument is copied as it is, not read as a placeholder.
  messages.error("%s", {"broken 100%"});
  EXPECT_EQ(text.str(), "warning: careful\nerror: broken 100%\n");
}

}  // namespace
}  // namespace spanlight::driver
