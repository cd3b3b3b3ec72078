// Master maps as spreport and spbrowse load them, the model built from what
// loaded, and a results file applied to it. The input is a master map, then
// optionally "\n@@@RESULTS@@@\n" and the bytes of a binary results file.
#include "fuzz_input.h"
#include "report/results_loader.h"
#include "report/results_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spanlight;
  if (fuzz::names_special_files(fuzz::as_text(data, size))) return -1;
  const auto [master_map, results] = fuzz::split_input(fuzz::as_text(data, size), "\n@@@RESULTS@@@\n");
  const fuzz::MemoryFile map_file(master_map);
  const fuzz::MemoryFile results_file(results);
  ResultsModel model(fuzz::null_stream());
  load_results(model, results_file.path(), map_file.path());
  return 0;
}
