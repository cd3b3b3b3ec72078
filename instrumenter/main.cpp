// instcc: instruments one preprocessed C or C++ translation unit.
#include <memory>
#include <string>
#include <vector>

#include "instcc_run.h"
#include "source_instrumenter.h"

namespace {

class FrontEndParse : public spanlight::ParseStep {
 public:
  FrontEndParse(const spanlight::RunSettings& settings, spanlight::FileTable& files) : front_end_(settings, files) {}

  void add_type_name(const std::string& name) override { front_end_.add_type_name(name); }
  bool run(std::FILE* source, std::FILE* instrumented) override { return front_end_.run(source, instrumented); }
  unsigned lines_read() const override { return front_end_.lines_read(); }
  unsigned location_count() const override { return front_end_.location_count(); }
  std::uint32_t token_checksum() const override { return front_end_.token_checksum(); }
  int mcc_table_size() const override { return front_end_.mcc_table_size(); }

 private:
  spanlight::SourceInstrumenter front_end_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv, argv + argc);
  return spanlight::run_instcc(arguments, [](const spanlight::RunSettings& settings, spanlight::FileTable& files) {
    return std::make_unique<FrontEndParse>(settings, files);
  });
}
