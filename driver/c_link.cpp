// The link of the C/C++ build process: the executable's name, the modules
// found in what goes into it, the offset module and the master map, and the
// link command with or without the run-time library.
#include "driver/c_build_process.h"
#include "driver/file_system.h"
#include "driver/master_map.h"
#include "driver/messages.h"
#include "driver/temp_files.h"
#include "driver/tool_options.h"
#include "support/pathname.h"

namespace spanlight::driver {

namespace {

// Splits text at spaces and tabs and drops empty words: " -O2\t-g " gives "-O2" and "-g". Empty or
// blank-only text gives no words, so an unset option string adds nothing to the command.
std::vector<std::string> split_blanks(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (true) {
    start = text.find_first_not_of(" \t", start);
    if (start == std::string::npos) return words;
    const std::size_t end = text.find_first_of(" \t", start);
    words.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return words;
    start = end;
  }
}

}  // namespace

// Tries the command's executable output first, then the `default_executable_name` attribute, then
// (when asked for) the first input's stem plus the `dll` or `executable` extension attribute. For
// example, "src/main.c" with ".exe" gives "main.exe". Only these fallbacks are joined with the
// executable directory.
bool CBuildProcess::executable_name(std::string& name) {
  name = output_file(FileKind::kExecutable);
  if (!name.empty()) return true;
  if (const auto value = tool_options_.attribute("default_executable_name")) {
    name = *value;
  } else if (tool_options_.has_attribute("default_executable_name_first_input") && !files_.empty()) {
    const char* extension = output_is_dll_ ? "dll" : "executable";
    name = std::string(path::stem(files_.front().typed_name())) + tool_options_.attribute(extension).value_or("");
  }
  if (name.empty()) return fail("Internal error: couldn't determine default filename for executable");
  name = path::join(output_directory(FileKind::kExecutable), name);
  // Stored back so that a later call returns at the first check and never joins the directory a
  // second time.
  output_files_[kind_number(FileKind::kExecutable)] = name;
  context_.messages.verbose("Using `%s' as the output executable", {name});
  return true;
}

// Tries the name as typed, then each library path directory in order, and the first existing path
// wins. When none exists it warns and hands back the name unchanged, so the module scan still sees
// it.
std::string CBuildProcess::locate_link_file(const std::string& name) {
  if (context_.files.exists(name)) return name;
  for (const std::string& directory : library_path_) {
    const std::string candidate = path::join(directory, name);
    if (context_.files.exists(candidate)) {
      context_.messages.verbose("Using `%s' as complete path for `%s'", {candidate, name});
      return candidate;
    }
  }
  context_.messages.warning("Can't locate object or library `%s'", {name});
  return name;
}

bool CBuildProcess::link() {
  Messages& messages = context_.messages;
  messages.verbose("Linking instrumented executable");
  std::string executable;
  if (!executable_name(executable)) return false;

  // The link takes the current names of the files this run converted (those with non-empty plans),
  // in command order. `compiled` is the copy taken before the offset object is added.
  std::vector<std::string> link_inputs;
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (!plans_[i].empty()) link_inputs.push_back(files_[i].current_name());
  const std::vector<std::string> compiled = link_inputs;
  if (!generate_covmap(executable, compiled, link_inputs)) return false;
  // generate_covmap appends exactly one object, and only when it wrote an offset module, so a
  // longer list picks the instrumented link command.
  const bool instrumented = link_inputs.size() > compiled.size();

  const char* command_name = instrumented ? "link_instr_exe" : "link_exe";
  const CommandTemplate* command = tool_options_.command(command_name);
  if (!command)
    return fail("Internal error: tool options file `" + tool_options_.name() +
                "' has no command for linking executable");
  VariableSet variables;
  variables["cmd_inputs"] = link_inputs;
  variables["cmd_output"] = {executable};
  // Relies on classify() having succeeded, since it either sets the RTIL configuration or fails.
  variables["instr_lib"] = {path::join(path::join(context_.state.home, "lib"), rtil_config_->library_file)};
  ExpandedCommand expanded;
  std::string error;
  if (!command->expand(variables, records_, context_.environment, expanded, error)) return fail(error);
  if (!run_command(context_, expanded, error)) return fail("Link step failed: " + error);
  return true;
}

bool CBuildProcess::generate_covmap(const std::string& executable, const std::vector<std::string>& compiled,
                                    std::vector<std::string>& link_inputs) {
  Messages& messages = context_.messages;
  const DriverState& state = context_.state;
  messages.verbose("Generating offset module and master map file");
  const std::time_t build_time = context_.clock();

  // With an `executable` extension attribute the extension is replaced; otherwise ".mmp" is
  // appended. A DLL then gets "_dll.mmp": "out/app.exe" becomes "out/app.mmp", or
  // "out/app_dll.mmp" for a DLL.
  std::string master_map = tool_options_.has_attribute("executable") ? path::replace_extension(executable, "mmp")
                                                                      : executable + ".mmp";
  if (output_is_dll_) master_map = std::string(path::without_extension(master_map)) + "_dll.mmp";
  std::string reason;
  std::string absolute;
  if (!context_.files.absolute(master_map, absolute, reason))
    return fail("Couldn't make master map filename absolute: " + reason);
  master_map = absolute;
  messages.verbose("Using `%s' as master map filename", {master_map});

  // Scanned in this order: the objects compiled here, the typed link inputs found through the
  // library path, then the libraries resolved from `-l` during classification.
  std::vector<std::string> scanned = compiled;
  for (const InputFile& file : files_)
    if (file.attributes.has("link")) scanned.push_back(locate_link_file(file.typed_name()));
  scanned.insert(scanned.end(), referenced_libraries_.begin(), referenced_libraries_.end());

  RtilSettings settings;
  settings.boot = state.rtil_start ? 1 : 0;
  settings.use_vulture = state.rtil_vulture ? 1 : 0;
  OffsetModuleGenerator generator(context_.files, messages, *rtil_config_, settings);
  if (!generator.collect(scanned)) return fail(generator.last_error());
  // When no modules are found, nothing is appended and link() chooses the plain link command.
  if (generator.module_count() == 0) return true;

  // The offset module and its object live in a directory of this run's own,
  // so that links running side by side in one directory never share them.
  const std::string directory = run_directory();
  if (directory.empty()) return fail("Couldn't create a directory for the offset module");
  const std::string source = path::join(directory, "_covmap.c");
  // Registered before it is written, so a partial file left by a failed write is still removed
  // with the run's other files.
  context_.temp_files.add_file(source);
  if (!generator.write(source, master_map, build_time)) return fail(generator.last_error());

  if (!tool_options_.has_attribute("object"))
    return fail("Internal error: tool options file `" + tool_options_.name() +
                "' has no file extension for type object");
  // The check above ensures the extension is present, so value_or never applies here.
  const std::string object = path::join(directory, "_covmap" + tool_options_.attribute("object").value_or(""));
  const CommandTemplate* command = tool_options_.command("compile_covmap");
  if (!command)
    return fail("Internal error: tool options file `" + tool_options_.name() +
                "' has no command for compiling offset module");
  VariableSet variables;
  variables["cmd_input"] = {source};
  variables["cmd_output"] = {object};
  // Set only when the state names a compiler; otherwise the template expands without it.
  if (!state.covmap_cc.empty()) variables["covmap_cc"] = {state.covmap_cc};
  variables["covmap_opts"] = split_blanks(state.covmap_opts);
  ExpandedCommand expanded;
  std::string error;
  if (!command->expand(variables, records_, context_.environment, expanded, error)) return fail(error);
  // Both files go when the run ends: the object is a link input.
  context_.temp_files.add_file(object);
  if (!run_command(context_, expanded, error)) return fail("Internal error: couldn't compile offset module: " + error);
  link_inputs.push_back(object);
  return true;
}

}  // namespace spanlight::driver
