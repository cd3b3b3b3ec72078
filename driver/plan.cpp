/*
 * Runs the steps of a plan on one InputFile. A conversion step expands its command template for
 * the file's current name and runs it. An instrumentation step runs a probeweave command that was
 * built beforehand. When a step succeeds it appends its output name and kind to the file, so the
 * next step reads that output as the current name. Every step works through the shared
 * BuildContext, using its runner, messages and temporary-file list.
 */
#include "driver/plan.h"

#include "driver/build_process.h"
#include "driver/file_system.h"
#include "driver/messages.h"
#include "driver/process.h"
#include "driver/temp_files.h"
#include "support/pathname.h"

namespace spanlight::driver {

bool run_command(BuildContext& context, const ExpandedCommand& command, std::string& error) {
  std::string text;
  // Each word gets a trailing blank, so the logged text ends with one.
  for (const std::string& word : command.words) text += word + " ";
  context.messages.verbose("Executing command: %s", {text});
  // On failure, the runner's last error text becomes the caller's error.
  if (context.runner.run(command.words, command.output_file)) return true;
  error = context.runner.last_error();
  return false;
}

bool instrumenter_command(const std::string& home, const char* program, const InstrumenterOptions& options,
                          const std::vector<std::string>& names, std::vector<std::string>& arguments,
                          std::string& error) {
  // The arguments are the program path, then every flag, then one value for each requested name.
  // If a value is missing, `arguments` is left partly built.
  arguments = {path::join(path::join(home, "lib"), program)};
  arguments.insert(arguments.end(), options.flags.begin(), options.flags.end());
  for (const std::string& name : names) {
    const auto value = options.values.find(name);
    if (value == options.values.end()) {
      error = "Internal error: couldn't find mandatory probeweave argument " + name;
      return false;
    }
    arguments.push_back(value->second);
  }
  return true;
}

// `records_` and `command_` are held by reference, so the caller must keep both alive as long as
// the step exists.
ConversionStep::ConversionStep(BuildContext& context, const std::vector<ArgumentRecord>& records,
                               const CommandTemplate& command, std::string output, std::string source_kind,
                               FileKind target, std::string macro, bool temporary, VariableSet variables)
    : context_(context),
      records_(records),
      command_(command),
      output_(std::move(output)),
      source_kind_(std::move(source_kind)),
      target_(target),
      macro_(std::move(macro)),
      temporary_(temporary),
      variables_(std::move(variables)) {}

bool ConversionStep::expand(const std::string& input, ExpandedCommand& command) {
  // The step works on a copy, so the per-run values set here do not stay in `variables_` for a
  // later run.
  VariableSet variables = variables_;
  variables["cmd_input"] = {input};
  variables["cmd_output"] = {output_};
  variables["pre_define"] = {macro_};
  std::string error;
  if (!command_.expand(variables, records_, context_.environment, command, error)) return fail(error);
  return true;
}

bool ConversionStep::run(InputFile& file) {
  std::string input = file.current_name();
  // rfind at position 0 is a prefix test: "preprocessed.c++" matches and "source.c" does not.
  if (source_kind_.rfind("preprocessed", 0) == 0) {
    std::string absolute;
    std::string reason;
    if (!context_.files.absolute(input, absolute, reason))
      return fail("Couldn't make filename `" + input + "' absolute: " + reason);
    input = absolute;
  }
  ExpandedCommand command;
  if (!expand(input, command)) return false;
  // The output is registered before the command runs, so it is on the temporary list even when the
  // command fails.
  if (temporary_) context_.temp_files.add_file(output_);
  std::string error;
  if (!run_command(context_, command, error)) return fail(error);
  // Only a successful run gives the file its new name and kind; after a failure it keeps its
  // current ones.
  file.names.push_back(output_);
  file.kinds.push_back(kind_name(target_));
  return true;
}

InstrumentationStep::InstrumentationStep(BuildContext& context, std::vector<std::string> arguments,
                                         std::string output, std::string map_file)
    : context_(context), arguments_(std::move(arguments)), output_(std::move(output)), map_file_(std::move(map_file)) {}

bool InstrumentationStep::run(InputFile& file) {
  context_.messages.verbose("Instrumenting     [%s]", {file.typed_name()});
  context_.temp_files.add_file(output_);
  // The map file is recorded before probeweave runs, so it stays set on the file even if the run
  // fails.
  file.map_file = map_file_;
  // The prepared words run directly, with no "Executing command" message and no output file
  // argument.
  if (!context_.runner.run(arguments_)) return fail("Couldn't execute probeweave: " + context_.runner.last_error());
  file.names.push_back(output_);
  file.kinds.push_back(kind_name(FileKind::kPreprocessed));
  return true;
}

}  // namespace spanlight::driver
