// instcc's lexer, parser and writer on preprocessed text, under the
// configuration SPANLIGHT_FUZZ_CONFIGURATION, at the highest level with
// metrics.
#include <cstdio>

#include "fuzz_input.h"
#include "instrumenter/configurations.h"
#include "instrumenter/metrics_map.h"
#include "instrumenter/source_instrumenter.h"

#ifndef SPANLIGHT_FUZZ_CONFIGURATION
#error "SPANLIGHT_FUZZ_CONFIGURATION names the parser configuration"
#endif

namespace {

spanlight::RunSettings fuzz_settings() {
  using namespace spanlight;
  RunSettings settings;
  Configurations configurations;
  configurations.apply(SPANLIGHT_FUZZ_CONFIGURATION, settings.properties);
  settings.language = settings.properties.has(kCppLanguageProperty) ? Language::kCpp : Language::kC;
  settings.use_cdecl = settings.properties.has(kUseCdeclProperty);
  settings.offset_variable = "cov0V";
  settings.coverage_level = kStatementBit | kDecisionBit | kConditionBit | kFunctionBit | kMultipleConditionBit;
  settings.metrics = true;
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spanlight;
  static const RunSettings settings = fuzz_settings();
  // The scanner reads through the file's descriptor, as it does in instcc.
  const fuzz::MemoryFile source(fuzz::as_text(data, size));
  std::FILE* in = std::fopen(source.path().c_str(), "rb");
  if (!in) return 0;
  std::FILE* out = std::fopen("/dev/null", "wb");
  FileTable files;
  files.register_original("m.c");
  {
    SourceInstrumenter instrumenter(settings, files);
    instrumenter.run(in, out);
  }
  std::fclose(in);
  std::fclose(out);
  module_metrics().manager().clear();  // one module per input
  return 0;
}
