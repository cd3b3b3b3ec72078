// Classification of a C/C++ tool command line: the argument
// records' handlers, the RTIL configuration, library directories and
// references, parser configuration, output names and input file records.
#include "driver/c_build_process.h"
#include "driver/environment.h"
#include "driver/file_system.h"
#include "driver/messages.h"
#include "driver/rtil_config.h"
#include "driver/tool_options.h"
#include "support/pathname.h"

namespace spanlight::driver {

namespace {

// Keeps empty pieces: "a;;b" gives "a", "" and "b", and "" gives one empty piece. Callers skip or
// warn on empty pieces themselves.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

}  // namespace

// The RTIL configuration and the default parser flags are set before any handler runs. Records
// with `use_rtil_config`, `parser_config_set` and `parser_config_add` therefore apply on top of
// them, in command order.
bool CBuildProcess::classify() {
  if (!build_records()) return false;

  // The RTIL configuration: -rtil-config, else the tool options file's.
  const DriverState& state = context_.state;
  // A name from the driver's own option wins over the tool options file, and at use_rtil_config it
  // also wins over the command's records.
  std::string config_name = state.rtil_config_name;
  if (config_name.empty()) {
    if (const auto value = tool_options_.attribute("rtil_config")) config_name = *value;
  }
  if (config_name.empty())
    return fail("Internal error: tool options file `" + tool_options_.name() +
                "' does not contain the RTIL configuration name");
  if (!select_rtil_config(config_name)) return false;

  read_library_path();
  if (const auto flags = tool_options_.attribute("parser_config.c")) parser_config_["c"] = *flags;
  if (const auto flags = tool_options_.attribute("parser_config.c++")) parser_config_["c++"] = *flags;

  for (ArgumentRecord& record : records_)
    if (!handle(record)) return false;

  // No output names or input files are made here; execute() then runs the original command.
  if (reject_ || stage_ == 1) return true;  // the original command runs as it stands

  // An output named without a kind takes the kind whose number is the stage. Its directory, when
  // it has one, becomes that kind's output directory, without the duplicate warning.
  if (!untyped_output_.empty()) {
    const FileKind kind = kind_of_number(stage_);
    output_files_[kind_number(kind)] = untyped_output_;
    const std::string_view directory = path::directory(untyped_output_);
    if (!directory.empty()) output_directories_[kind_number(kind)] = std::string(directory);
  }
  make_input_files();
  return true;
}

bool CBuildProcess::select_rtil_config(const std::string& name) {
  const RtilConfig* config = find_rtil_config(name);
  if (!config) return fail("Unknown RTIL configuration name `" + name + "'");
  rtil_config_ = config;
  context_.messages.verbose("Using RTIL configuration `%s'", {name});
  return true;
}

void CBuildProcess::read_library_path() {
  const auto variable = tool_options_.attribute("library_path_env_var");
  if (!variable) return;
  const auto value = context_.environment.get(*variable);
  if (!value) return;
  // The variable is split at ';' and empty pieces are dropped: "a;;b" gives "a" and "b".
  for (const std::string& piece : split(*value, ';'))
    if (!piece.empty()) library_path_.push_back(piece);
}

bool CBuildProcess::handle(ArgumentRecord& record) {
  // Output directories from output_dir and output_file are set first, before any attribute handler
  // of the same record runs.
  if (!handle_general(record)) return false;
  // Handlers run in the byte order of the attribute names; a handler may
  // change the set, so the names are taken first.
  std::vector<std::string> names;
  // The `file` handler sets and erases `file`, `lang` and `link` in this very set, which would
  // otherwise change the set while it is being iterated.
  for (const auto& entry : record.attributes.entries()) names.push_back(entry.first);
  for (const std::string& name : names)
    if (!handle_attribute(name, record)) return false;
  return true;
}

bool CBuildProcess::output_kind(const ArgumentRecord& record, const std::string& attribute, FileKind& kind) {
  const auto value = record.attributes.value(attribute);
  if (!value) return fail("Internal error: no output file type specified");
  const auto named = kind_named(*value);
  if (!named) return fail("Internal error: unknown file type `" + *value + "'");
  kind = *named;
  return true;
}

void CBuildProcess::set_output_file(FileKind kind, const std::string& name) {
  std::string& slot = output_files_[kind_number(kind)];
  // A later output for the same kind replaces the earlier one after a warning;
  // set_output_directory below does the same.
  if (!slot.empty()) context_.messages.warning("Multiple output files specified for type `%s'", {kind_name(kind)});
  slot = name;
  context_.messages.verbose("Using `%s' as output filename", {name});
}

void CBuildProcess::set_output_directory(FileKind kind, const std::string& name) {
  std::string& slot = output_directories_[kind_number(kind)];
  if (!slot.empty())
    context_.messages.warning("Multiple output directories specified for type `%s'", {kind_name(kind)});
  slot = name;
  context_.messages.verbose("Using `%s' as output directory", {name});
}

bool CBuildProcess::handle_general(const ArgumentRecord& record) {
  FileKind kind;
  if (record.attributes.has("output_dir")) {
    if (!output_kind(record, "output_dir", kind)) return false;
    set_output_directory(kind, record.embedded_value());
  }
  if (record.attributes.has("output_file")) {
    if (!output_kind(record, "output_file", kind)) return false;
    // Only the directory of the output file is taken here; the name itself is set by the
    // `output_file` handler. So "build/x.o" yields directory "build" and file "build/x.o", and the
    // object directory is warned about if output_dir also set it.
    const std::string_view directory = path::directory(record.embedded_value());
    if (!directory.empty()) set_output_directory(kind, std::string(directory));
  }
  return true;
}

// Names with no branch here have no effect and succeed.
bool CBuildProcess::handle_attribute(const std::string& name, ArgumentRecord& record) {
  Messages& messages = context_.messages;
  AttributeSet& attributes = record.attributes;
  if (name == "reject") {
    reject_ = true;
  } else if (name == "force_file") {
    if (attributes.has("start")) {
      // A start clears both forcings before reading `type` and `lang`, so a start without `lang`
      // ends an earlier language forcing. A stop clears both.
      forced_kind_on_ = forced_language_on_ = false;
      if (const auto type = attributes.value("type")) {
        forced_kind_on_ = true;
        forced_kind_ = *type;
      }
      if (const auto language = attributes.value("lang")) {
        forced_language_on_ = true;
        forced_language_ = *language;
      }
    } else if (attributes.has("stop")) {
      forced_kind_on_ = forced_language_on_ = false;
    }
  } else if (name == "file") {
    // While forcing is on, the forced kind and language replace the record's own. `link` then
    // follows the final kind, so a forced kind also decides whether the file is scanned for
    // modules and counted among the unused link words.
    if (forced_kind_on_) attributes.set("file", forced_kind_);
    if (forced_language_on_) attributes.set("lang", forced_language_);
    const std::string kind = attributes.value("file").value_or("");
    if (kind == "object" || kind == "library")
      attributes.set("link");
    else
      attributes.erase("link");
  } else if (name == "preprocess_only") {
    // The last stage option wins across the whole command: `compile_only` followed by
    // `preprocess_only` leaves stage 1.
    stage_ = 1;
  } else if (name == "assemble_only") {
    stage_ = 2;
  } else if (name == "compile_only") {
    stage_ = 3;
  } else if (name == "output_file") {
    FileKind kind;
    if (!output_kind(record, "output_file", kind)) return false;
    set_output_file(kind, record.embedded_value());
  } else if (name == "untyped_output_file") {
    if (!untyped_output_.empty()) messages.warning("Multiple output files specified in command");
    untyped_output_ = record.embedded_value();
    messages.verbose("Using `%s' as output filename", {untyped_output_});
  } else if (name == "use_rtil_config") {
    const auto config = attributes.value("use_rtil_config");
    if (!config)
      return fail("Internal error: tool options file `" + tool_options_.name() +
                  "' has no config name specified for use_rtil_config");
    // Left alone when the driver's own option already named a configuration.
    if (context_.state.rtil_config_name.empty() && !select_rtil_config(*config)) return false;
  } else if (name == "warning") {
    if (const auto text = attributes.value("warning")) messages.warning("%s", {*text});
  } else if (name == "library_ref") {
    library_ref(record);
  } else if (name == "library_dir") {
    library_directories_.push_back(record.embedded_value());
    messages.verbose("Adding `%s' to library path", {record.embedded_value()});
  } else if (name == "archives_follow") {
    archives_only_ = true;
  } else if (name == "shared_follow") {
    archives_only_ = false;
  } else if (name == "output_is_dll") {
    output_is_dll_ = true;
  } else if (name == "parser_config_set") {
    change_parser_config(record, false);
  } else if (name == "parser_config_add") {
    change_parser_config(record, true);
  }
  return true;
}

void CBuildProcess::library_ref(const ArgumentRecord& record) {
  const std::string library = record.embedded_value();
  // Where the linker prefers a shared library to an archive in the same
  // directory (the attribute `library_ref_shared` names its extension), the
  // shared one is what goes into the program, unless the link is static
  // or the linker was told to take archives from here on.
  std::vector<std::string> names;
  // The shared name is tried only when three things hold: the tool options name its extension, no
  // archives-only switch is in force, and no record anywhere on the command, before or after this
  // one, asks for a static link.
  if (const auto shared = tool_options_.attribute("library_ref_shared"); shared && !archives_only_) {
    bool static_link = false;
    for (const ArgumentRecord& r : records_) static_link = static_link || r.attributes.has("static_link");
    if (!static_link) names.push_back("lib" + library + *shared);
  }
  names.push_back("lib" + library + ".a");
  // Only directories from `library_dir` records handled before this one are searched, in order,
  // each trying the shared name and then the archive name. For example, `-lz` with ".so" tries
  // "libz.so" and then "libz.a" in each directory.
  for (const std::string& directory : library_directories_) {
    for (const std::string& name : names) {
      const std::string candidate = path::join(directory, name);
      if (context_.files.exists(candidate)) {
        referenced_libraries_.push_back(candidate);
        context_.messages.verbose("Using `%s' as -l%s", {candidate, library});
        return;
      }
    }
  }
  // An unresolved library is only reported; nothing is added to the referenced libraries.
  context_.messages.verbose("No match for -l%s", {library});
}

void CBuildProcess::change_parser_config(const ArgumentRecord& record, bool add) {
  const std::string attribute = add ? "parser_config_add" : "parser_config_set";
  Messages& messages = context_.messages;
  const auto value = record.attributes.value(attribute);
  if (!value) {
    messages.warning("%s attribute used without value in `%s'", {attribute, tool_options_.name()});
    return;
  }
  // Entries are "language;flags" separated by '|': "c;a,b|c++;d" gives c → "a,b" and c++ → "d".
  // Adding to a language with no flags yields ",d", and the empty piece is dropped when the flags
  // are later split.
  for (const std::string& entry : split(*value, '|')) {
    const std::size_t cut = entry.find(';');
    const std::string language = entry.substr(0, cut);
    const std::string flags = cut == std::string::npos ? std::string() : entry.substr(cut + 1);
    if (language.empty()) {
      messages.warning("Empty entry in %s attribute in `%s'", {attribute, tool_options_.name()});
    } else if (flags.empty()) {
      messages.warning("Missing flags in %s attribute in `%s'", {attribute, tool_options_.name()});
    } else if (add) {
      parser_config_[language] += "," + flags;
      messages.verbose("Adding flags `%s' to parser configuration for `%s'", {flags, language});
    } else {
      parser_config_[language] = flags;
      messages.verbose("Resetting parser configuration for `%s' to `%s'", {language, flags});
    }
  }
}

void CBuildProcess::make_input_files() {
  // One input file is made per `file` record, in command order, so files_ and plans_ line up by
  // index.
  for (const ArgumentRecord& record : records_) {
    if (!record.attributes.has("file")) continue;
    InputFile file;
    file.names.push_back(record.embedded_value());
    file.kinds.push_back(record.attributes.value("file").value_or(""));
    file.attributes = record.attributes;
    context_.messages.verbose("Got file `%s'", {file.typed_name()});
    files_.push_back(std::move(file));
  }
}

bool CBuildProcess::output_name(const InputFile& file, FileKind target, std::string& name,
                                const std::string& base_override) {
  // The extension attribute is the kind name, with ".<language>" added for source and preprocessed
  // text.
  std::string attribute = kind_name(target);
  if (target == FileKind::kSource || target == FileKind::kPreprocessed) {
    const auto language = file.language();
    if (!language) return fail("Internal error: file `" + file.typed_name() + "' has unknown language");
    attribute += "." + *language;
  }
  if (!tool_options_.has_attribute(attribute))
    return fail("Internal error: tool options file `" + tool_options_.name() +
                "' has no file extension for type " + attribute);
  const std::string extension = tool_options_.attribute(attribute).value_or("");

  std::string directory = output_directory(target);
  // Preprocessed output without its own directory goes beside the objects, or failing that beside
  // the executable.
  if (target == FileKind::kPreprocessed && directory.empty()) {
    directory = output_directory(FileKind::kObject);
    if (directory.empty()) directory = output_directory(FileKind::kExecutable);
  }
  const std::string base =
      base_override.empty() ? std::string(path::base_name(path::without_extension(file.typed_name()))) : base_override;
  name = path::join(directory, base + extension);
  // A named output for the target kind replaces the whole computed name, base_override included,
  // so the step that makes the command's output writes where the command said. For example,
  // "src/a.c" to an object with object directory "obj" and extension ".o" gives "obj/a.o", unless
  // an object output was named.
  if (!output_file(target).empty()) name = output_file(target);
  return true;
}

}  // namespace spanlight::driver
