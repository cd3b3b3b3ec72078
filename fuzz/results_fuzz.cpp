// Binary results files applied to a fixed master map: the keys of crashed,
// truncated and foreign runs, with the model recalculated after them.
#include "fuzz_input.h"
#include "report/results_loader.h"
#include "report/results_model.h"

#ifndef SPANLIGHT_FUZZ_MASTER_MAP
#error "SPANLIGHT_FUZZ_MASTER_MAP names the master map the results are applied to"
#endif

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spanlight;
  const fuzz::MemoryFile results_file(fuzz::as_text(data, size));
  ResultsModel model(fuzz::null_stream());
  load_results(model, results_file.path(), SPANLIGHT_FUZZ_MASTER_MAP);
  return 0;
}
