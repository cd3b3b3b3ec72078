// The filter file and the word-list settings files (cw_options,
// Spanrun.ini): each read from the input. A settings file that saves must
// read back as the same lines.
#include <string>

#include "fuzz_input.h"
#include "support/filterman.h"
#include "support/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spanlight;
  const std::string_view text = fuzz::as_text(data, size);
  const fuzz::MemoryFile file(text);

  const Filter filter(file.path(), fuzz::null_stream());
  for (const char* name : {"/usr/include/stdio.h", "src/a.c", "A.C", "", "x/y/z.h"}) filter.is_included(name);
  Filter::translate_pattern(text.substr(0, 4096));

  SettingsStore store;
  if (!store.load(file.path())) return 0;
  std::string value;
  store.get("instrument", value);
  store.set("cov_level", "-cdc");
  store.clear("html_flag");
  const fuzz::MemoryFile saved("");
  if (store.save(saved.path())) {
    SettingsStore again;
    if (!again.load(saved.path()) || again.lines() != store.lines()) __builtin_trap();
  }
  return 0;
}
