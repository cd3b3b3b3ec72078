// Plans of the C/C++ build process: for each input file the steps from its
// kind to the command's target kind, with preprocessing and instcc in
// between for a source the filter lets through.
#include <cctype>
#include <cstdio>

#include "driver/c_build_process.h"
#include "driver/rtil_config.h"
#include "driver/file_system.h"
#include "driver/messages.h"
#include "driver/tool_options.h"
#include "support/filterman.h"
#include "support/pathname.h"

namespace spanlight::driver {

namespace {

// The instrumenters the analysis profile chooses from: the program below
// CW_HOME/lib and the names of its positional arguments, in order.
struct InstrumenterEntry {
  const char* program;
  const char* arguments[6];
};

const InstrumenterEntry kInstrumenters[] = {
    {"instcc", {"orig_file", "preprocessed_file", "instr_file", "map_file", "filter_file", "offset_name"}},
    {"instassert", {"orig_file", "preprocessed_file", "instr_file", "map_file", "filter_file", "offset_name"}},
};

std::vector<std::string> split_flags(const std::string& text) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    if (comma > start) pieces.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return pieces;
}

}  // namespace

bool CBuildProcess::build_plan(InputFile& file, Plan& plan) {
  const auto kind = kind_named(file.current_kind());
  if (!kind) return fail("Internal error: unknown type " + file.current_kind() + " for file " + file.typed_name());
  const FileKind target = stage_ >= 1 && stage_ <= 3 ? kind_of_number(stage_) : FileKind::kObject;
  FileKind current = *kind;
  if (kind_number(current) >= kind_number(target)) return true;

  if (profile_.instrument_sources && (current == FileKind::kSource || current == FileKind::kPreprocessed)) {
    if (context_.filter && !context_.filter->is_included(file.typed_name())) {
      context_.messages.verbose("File `%s' is filtered from instrumentation", {file.typed_name()});
    } else {
      const std::string base = module_base(file, target);
      std::string preprocessed = file.current_name();
      if (current == FileKind::kSource) {
        if (!add_conversion(file, current, FileKind::kPreprocessed, true, plan, dependency_defaults(file, target),
                            base))
          return false;
        preprocessed = static_cast<const ConversionStep&>(*plan.back()).output();
        current = FileKind::kPreprocessed;
      }
      if (!add_instrumentation(file, preprocessed, base, plan)) return false;
      file.instrumented = true;
    }
  }
  if (stage_ != 5) return add_conversion(file, current, target, false, plan);
  // A link from sources leaves no objects behind, as the compiler's own
  // does not: they are made in the run's own directory.
  const std::string directory = run_directory();
  if (directory.empty()) return fail("Couldn't create a directory for the objects of `" + file.typed_name() + "'");
  return add_conversion(file, current, target, false, plan, {},
                        path::join(std::string(path::base_name(directory)), std::string(path::stem(file.typed_name()))));
}

bool CBuildProcess::add_conversion(InputFile& file, FileKind from, FileKind to, bool temporary, Plan& plan,
                                   VariableSet variables, const std::string& base) {
  std::string from_name = kind_name(from);
  if (from == FileKind::kSource || from == FileKind::kPreprocessed) {
    const auto language = file.language();
    if (!language) return fail("Internal error: file `" + file.typed_name() + "' has unknown language");
    from_name += "." + *language;
  }
  const std::string to_name = kind_name(to);
  const CommandTemplate* command = tool_options_.command(from_name, to_name);
  if (!command)
    return fail("Internal error: tool options file `" + tool_options_.name() +
                "' has no command to convert between " + from_name + " and " + to_name);
  std::string output;
  if (!output_name(file, to, output, base)) return false;
  // A command that does not link hands its link words (objects, archives,
  // -l, -Wl,...) to the compiler all the same, which warns about them or
  // fails on a file that is not there: the step that makes the command's
  // output gets the words its command would not pass on otherwise.
  if (stage_ >= 1 && stage_ <= 3 && !temporary) {
    std::vector<std::string>& unused = variables["unused_link_words"];
    for (const ArgumentRecord& record : records_)
      if (record.attributes.has("link") && !command->references(record))
        unused.insert(unused.end(), record.words.begin(), record.words.end());
  }
  plan.push_back(std::make_unique<ConversionStep>(context_, records_, *command, output, from_name, to,
                                                  profile_.predefined_macro, temporary, std::move(variables)));
  return true;
}

// Two objects compiled from one source into one directory (bzip2's makefile
// makes a static and a position-independent one side by side, zlib's
// example.o and example64.o) would otherwise share their map and their
// temporary files, and concurrent compiles would spoil them.
std::string CBuildProcess::module_base(const InputFile& file, FileKind target) const {
  const std::string stem(path::stem(file.typed_name()));
  const std::string& named = output_file(target);
  if (named.empty()) return stem;
  std::string base(path::base_name(named));
  const std::string extension = tool_options_.attribute(kind_name(target)).value_or("");
  if (!extension.empty() && base.size() > extension.size() &&
      base.compare(base.size() - extension.size(), extension.size(), extension) == 0)
    base.resize(base.size() - extension.size());
  return base;
}

bool CBuildProcess::offset_name(const InputFile& file, std::string& name) {
  std::int64_t seconds = 0;
  std::string reason;
  if (!context_.files.access_time(file.typed_name(), seconds, reason))
    return fail("couldn't get access time for file `" + file.typed_name() + "': " + reason);
  char hex[32];
  std::snprintf(hex, sizeof hex, "%llx", static_cast<unsigned long long>(seconds));
  name = "cov0" + std::string(hex) + file.typed_name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
  return true;
}

bool CBuildProcess::add_instrumentation(InputFile& file, const std::string& preprocessed, const std::string& base,
                                        Plan& plan) {
  const int kind = profile_.instrumenter_kind;
  if (kind < 0 || kind >= static_cast<int>(std::size(kInstrumenters)))
    return fail("Internal error: can't find probeweave info for " + profile_.name + " analysis");
  const InstrumenterEntry& entry = kInstrumenters[kind];

  // The option set of the run, copied for this file.
  InstrumenterOptions options = context_.state.instrumenter_options;
  options.values["orig_file"] = file.typed_name();
  options.values["preprocessed_file"] = preprocessed;
  const auto language = file.language();
  std::string extension_attribute = std::string(kind_name(FileKind::kPreprocessed)) + "." + language.value_or("");
  if (language && !tool_options_.has_attribute(extension_attribute))
    return fail("Internal error: tool options file `" + tool_options_.name() +
                "' has no file extension for type " + extension_attribute);
  const std::string object_directory = output_directory(FileKind::kObject);
  options.values["instr_file"] =
      path::join(object_directory, base + ".instr" + tool_options_.attribute(extension_attribute).value_or(""));
  std::string map_file;
  std::string reason;
  if (!context_.files.absolute(path::join(object_directory, base + ".cwm"), map_file, reason))
    return fail("Couldn't make map filename absolute: " + reason);
  options.values["map_file"] = map_file;
  std::string offset;
  if (!offset_name(file, offset)) return false;
  options.values["offset_name"] = offset;

  if (!language) return fail("Internal error: file " + file.typed_name() + " has unknown language");
  const std::string flags = parser_flags(*language).value_or("");
  context_.messages.verbose("Using parser configuration flags `%s'", {flags});
  for (std::string& flag : split_flags(flags)) options.add_flag(std::move(flag));
  if (rtil_config_)
    for (const std::string& flag : rtil_config_->instrumenter_flags) options.add_flag(flag);

  std::vector<std::string> arguments;
  std::string error;
  if (!instrumenter_command(context_.state.home, entry.program, options,
                            {std::begin(entry.arguments), std::end(entry.arguments)}, arguments, error))
    return fail(error);
  plan.push_back(
      std::make_unique<InstrumentationStep>(context_, std::move(arguments), options.values["instr_file"], map_file));
  return true;
}

// A compiler that names its dependency file and the file's target after its
// output (gcc's -MD and -MMD) would name them after the temporary
// preprocessed file: the preprocessing gets the names the compile of the
// source would have used, unless the command names them itself.
VariableSet CBuildProcess::dependency_defaults(const InputFile& file, FileKind target) {
  bool named_by_output = false;
  bool target_named = false;
  bool file_named = false;
  for (const ArgumentRecord& record : records_) {
    named_by_output = named_by_output || record.attributes.has("dep_named_by_output");
    target_named = target_named || record.attributes.has("dep_target");
    file_named = file_named || record.attributes.has("dep_file");
  }
  const auto target_option = tool_options_.attribute("dep_target_option");
  const auto file_option = tool_options_.attribute("dep_file_option");
  const auto extension = tool_options_.attribute("dependency");
  std::string output;
  if (!named_by_output || !output_name(file, target, output)) return {};
  std::vector<std::string> words;
  if (!target_named && target_option) words.insert(words.end(), {*target_option, output});
  if (!file_named && file_option && extension)
    words.insert(words.end(), {*file_option, std::string(path::without_extension(output)) + *extension});
  if (words.empty()) return {};
  return {{"dep_defaults", words}};
}

}  // namespace spanlight::driver
