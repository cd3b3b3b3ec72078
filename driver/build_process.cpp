/*
 * Shared steps of a tool's build. build_records splits the expanded command line into classified
 * ArgumentRecords, and run_original_command runs the user's command once the environment is
 * restored. make_build_process picks the C/C++ or Java subclass from the tool options'
 * build_process attribute. build_records rebuilds records_ from scratch on each call.
 */
#include "driver/build_process.h"

#include "driver/c_build_process.h"
#include "driver/java_build_process.h"
#include "driver/messages.h"
#include "driver/process.h"
#include "driver/tool_options.h"

namespace spanlight::driver {

BuildProcess::BuildProcess(BuildContext& context, const ToolOptionsFile& tool_options,
                           const AnalysisProfile& profile, ToolCommandLine command_line)
    : context_(context), tool_options_(tool_options), profile_(profile), command_line_(std::move(command_line)) {}

bool BuildProcess::build_records() {
  records_.clear();
  // Expansion runs first, and its failure message becomes this process's error.
  if (!command_line_.expand(tool_options_, context_.files, context_.environment, context_.messages))
    return fail(command_line_.last_error());
  const std::vector<std::string>& words = command_line_.expanded();

  // A configured build prefix becomes its own record marked pfx, placed ahead of the tool's
  // record.
  if (!context_.state.build_prefix.empty()) {
    ArgumentRecord prefix;
    prefix.words = context_.state.build_prefix;
    prefix.attributes.set("pfx");
    records_.push_back(std::move(prefix));
  }
  ArgumentRecord tool;
  tool.words = {words.front()};
  tool.attributes.set("tool");
  // covmap_cc is marked only when no compiler has been chosen yet and the tool options name no
  // default compiler.
  if (context_.state.covmap_cc.empty() && !tool_options_.has_attribute("default_covmap_compiler"))
    tool.attributes.set("covmap_cc");
  records_.push_back(std::move(tool));

  // The tool record is pushed before this check, so records_ already holds it when the run fails
  // for lack of arguments.
  if (words.size() < 2)
    return fail("Build tool `" + words.front() + "'specified with no arguments");
  // The arguments are joined into one text so that a single pattern can cover several arguments,
  // and `consumed` moves the position through it.
  const std::string text = join_arguments(std::vector<std::string>(words.begin() + 1, words.end()));
  std::size_t position = 0;
  while (position < text.size()) {
    ArgumentRecord record;
    std::size_t consumed = 0;
    const std::string_view remaining = std::string_view(text).substr(position);
    // The error quotes only the text up to the next argument separator, which is the argument that
    // failed to match.
    if (!tool_options_.match(remaining, record, consumed)) {
      const std::string_view next = remaining.substr(0, remaining.find(kArgumentSeparator));
      return fail("Unrecognized option in command line: " + std::string(next));
    }
    records_.push_back(std::move(record));
    position += consumed;
  }
  return true;
}

bool BuildProcess::run_original_command() {
  // Set before the command runs, so the flag is true even when the command fails.
  original_started_ = true;
  command_line_.restore_environment(context_.environment, context_.messages);
  if (!context_.runner.run(command_line_.original())) return fail(context_.runner.last_error());
  return true;
}

std::unique_ptr<BuildProcess> make_build_process(BuildContext& context, const ToolOptionsFile& tool_options,
                                                 const AnalysisProfile& profile,
                                                 ToolCommandLine command_line, std::string& error) {
  const auto kind = tool_options.attribute("build_process");
  // An attribute present without a value is not reported as corrupt here; it gives "" and reaches
  // the unknown-kind error.
  if (!tool_options.has_attribute("build_process")) {
    error = "Tool options file `" + tool_options.name() + "' is corrupt (no build process)";
    return nullptr;
  }
  const std::string value = kind.value_or("");
  if (value == "c/c++")
    return std::make_unique<CBuildProcess>(context, tool_options, profile, std::move(command_line));
  if (value == "java")
    return std::make_unique<JavaBuildProcess>(context, tool_options, profile, std::move(command_line));
  error = "Tool options file " + tool_options.name() + " is corrupt (unknown build process \"" + value + "\")";
  return nullptr;
}

}  // namespace spanlight::driver
