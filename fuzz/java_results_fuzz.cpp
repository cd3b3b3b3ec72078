// Java text results. The maps they name are looked up from a directory that
// holds one real map (seeds name it "m.cwm"); other names are missing files.
#include <unistd.h>

#include "fuzz_input.h"
#include "report/java_results.h"
#include "report/results_model.h"

#ifndef SPANLIGHT_FUZZ_JAVA_DIR
#error "SPANLIGHT_FUZZ_JAVA_DIR names the directory with the Java map"
#endif

extern "C" int LLVMFuzzerInitialize(int*, char***) { return chdir(SPANLIGHT_FUZZ_JAVA_DIR); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spanlight;
  const std::string_view text = fuzz::as_text(data, size);
  if (fuzz::names_special_files(text)) return -1;
  const fuzz::MemoryFile results_file(text);
  ResultsModel model(fuzz::null_stream());
  load_java_results(model, results_file.path());
  return 0;
}
