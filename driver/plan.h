// Plans: what happens to one input file of a C/C++ command, as an ordered
// list of steps. A conversion step runs a command template of the tool
// options file (preprocess, compile, assemble); an instrumentation step runs
// instcc on the preprocessed text. Each step, when it succeeds, gives the
// file its next name and kind.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "driver/argument_record.h"
#include "driver/attributes.h"
#include "driver/command_template.h"
#include "driver/driver_state.h"
#include "driver/file_kinds.h"
#include "support/last_error.h"

namespace spanlight::driver {

struct BuildContext;

// One file of the command, followed through its plan.
struct InputFile {
  std::vector<std::string> names;  // first as typed, last the current one
  std::vector<std::string> kinds;  // kind names, in step with `names`
  AttributeSet attributes;         // `file`, `lang`, `input`, `link`, ...
  bool instrumented = false;
  std::string map_file;  // the module map instcc has written in this run, if any

  const std::string& typed_name() const { return names.front(); }
  const std::string& current_name() const { return names.back(); }
  const std::string& current_kind() const { return kinds.back(); }
  std::optional<std::string> language() const { return attributes.value("lang"); }
};

// Writes "Executing command: " and each word followed by one blank, then
// runs the command; false with the runner's text.
bool run_command(BuildContext& context, const ExpandedCommand& command, std::string& error);

// An instrumenter's command: the program below CW_HOME/lib, the option
// set's flags, then the named values in the order of `names`; false with
// the error text when a value is missing.
bool instrumenter_command(const std::string& home, const char* program, const InstrumenterOptions& options,
                          const std::vector<std::string>& names, std::vector<std::string>& arguments,
                          std::string& error);

class Step : public LastError {
 public:
  virtual ~Step() = default;
  virtual bool run(InputFile& file) = 0;
};

class ConversionStep : public Step {
 public:
  // `source_kind` is the command's first half (`source.c`, `preprocessed.c++`,
  // `assembly`); `variables` may add to `cmd_input`, `cmd_output` and
  // `pre_define`.
  ConversionStep(BuildContext& context, const std::vector<ArgumentRecord>& records, const CommandTemplate& command,
                 std::string output, std::string source_kind, FileKind target, std::string macro, bool temporary,
                 VariableSet variables = {});

  // Expands the template for the file's current name (made absolute when the
  // input is preprocessed), registers a temporary output, runs the command.
  bool run(InputFile& file) override;

  const std::string& output() const { return output_; }
  const std::string& source_kind() const { return source_kind_; }
  FileKind target() const { return target_; }
  bool temporary() const { return temporary_; }

 private:
  bool expand(const std::string& input, ExpandedCommand& command);

  BuildContext& context_;
  const std::vector<ArgumentRecord>& records_;
  const CommandTemplate& command_;
  std::string output_;
  std::string source_kind_;
  FileKind target_;
  std::string macro_;
  bool temporary_;
  VariableSet variables_;
};

class InstrumentationStep : public Step {
 public:
  // `arguments`: the program, its flags and the six file arguments;
  // `output` is the instrumented file, `map_file` the module map.
  InstrumentationStep(BuildContext& context, std::vector<std::string> arguments, std::string output,
                      std::string map_file);

  bool run(InputFile& file) override;

  const std::vector<std::string>& arguments() const { return arguments_; }
  const std::string& output() const { return output_; }

 private:
  BuildContext& context_;
  std::vector<std::string> arguments_;
  std::string output_;
  std::string map_file_;
};

using Plan = std::vector<std::unique_ptr<Step>>;

}  // namespace spanlight::driver
