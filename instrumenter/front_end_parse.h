// The real front end as the run's parse step: what instcc's main hands to
// run_instcc, and what tests that run instcc in their own process use.
#pragma once

#include <memory>
#include <string>

#include "instcc_run.h"
#include "source_instrumenter.h"

namespace spanlight {

class FrontEndParse : public ParseStep {
 public:
  FrontEndParse(const RunSettings& settings, FileTable& files) : front_end_(settings, files) {}

  void add_type_name(const std::string& name) override { front_end_.add_type_name(name); }
  bool run(std::FILE* source, std::FILE* instrumented) override { return front_end_.run(source, instrumented); }
  unsigned lines_read() const override { return front_end_.lines_read(); }
  unsigned location_count() const override { return front_end_.location_count(); }
  std::uint32_t token_checksum() const override { return front_end_.token_checksum(); }
  int mcc_table_size() const override { return front_end_.mcc_table_size(); }

 private:
  SourceInstrumenter front_end_;
};

inline ParseStepFactory front_end_parse() {
  return [](const RunSettings& settings, FileTable& files) { return std::make_unique<FrontEndParse>(settings, files); };
}

}  // namespace spanlight
