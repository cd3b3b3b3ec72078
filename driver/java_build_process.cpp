/*
 * Drives a Java compile. classify reads the argument records into one JavaInputFile per source and
 * notes whether a class directory was named; execute then builds and runs each file's plan and
 * compiles. Each file's `names` and `kinds` grow as steps run, so current_name follows the newest
 * form: source, instrumented copy, then class file. Compile commands come from the tool options
 * file's java-to-class template, filled with the inputs, an optional output and the class path.
 * classify must run before execute, which reads the files it fills.
 */
#include "driver/java_build_process.h"

#include "driver/environment.h"
#include "driver/file_system.h"
#include "driver/messages.h"
#include "driver/plan.h"
#include "driver/temp_files.h"
#include "driver/tool_options.h"
#include "support/pathname.h"

namespace spanlight::driver {

namespace {

// Separates the entries of a class path on this platform.
constexpr char kClassPathSeparator = ':';

}  // namespace

bool JavaBuildProcess::classify() {
  // The records must be built first; the loop below and execute both read them.
  if (!build_records()) return false;
  for (const ArgumentRecord& record : records_) {
    // A named class directory means the compiler writes the class files there itself, so the move
    // back beside the sources is skipped later.
    if (record.attributes.has("named_output_dir")) {
      context_.messages.verbose("Class directory   [%s]", {record.embedded_value()});
      class_directory_named_ = true;
    }
    if (record.attributes.has("file"))
      files_.push_back({{record.embedded_value()}, {"source"}, record.attributes});
  }
  return true;
}

std::string JavaBuildProcess::instrumented_name(const std::string& source) {
  // For example, "src/A.java" gives "src/java_instr/A.java"; the copy keeps the source's base
  // name.
  return path::join(path::join(path::directory(source), "java_instr"), path::base_name(source));
}

std::string JavaBuildProcess::class_file_name(const std::string& name) {
  // Only the last extension is replaced, and the directory is kept: "dir/java_instr/A.java"
  // becomes "dir/java_instr/A.class".
  return std::string(path::without_extension(name)) + ".class";
}

bool JavaBuildProcess::execute() {
  // A question (-version) or a command without sources compiles nothing.
  bool question = false;
  // Any one record carrying the reject attribute makes the whole command a question.
  for (const ArgumentRecord& record : records_) question = question || record.attributes.has("reject");
  if (question || files_.empty()) {
    context_.messages.verbose("Executing original command");
    return run_original_command();
  }
  plans_.clear();
  // Every plan is built before any step runs, so a planning failure stops the command before
  // jweave has written anything.
  plans_.resize(files_.size());
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (!build_plan(files_[i], plans_[i])) return false;
  context_.messages.verbose("Executing plans");
  for (std::size_t i = 0; i < files_.size(); ++i) {
    for (const auto& step : plans_[i])
      if (!step->run(files_[i])) return fail(step->last_error());
  }
  if (!context_.state.step_compile && !compile_all()) return false;
  // Temporary copies and copied class files are removed only after everything has succeeded.
  context_.temp_files.remove_files();
  return true;
}

std::string JavaBuildProcess::class_path() const {
  std::string user;
  for (const ArgumentRecord& record : records_)
    if (record.attributes.has("class_path")) user = record.embedded_value();
  // An unset CLASSPATH gives "." through value_or, and a set but empty one is caught by the next
  // line, so the user part is never empty. With no option, CLASSPATH unset and home /opt/sl, the
  // result is ".:/opt/sl/lib/spanrun.jar".
  if (user.empty()) user = context_.environment.get("CLASSPATH").value_or(".");
  if (user.empty()) user = ".";
  return user + kClassPathSeparator + path::join(path::join(context_.state.home, "lib"), "spanrun.jar");
}

bool JavaBuildProcess::expand_compile(const std::vector<std::string>& inputs, const std::string& output,
                                      ExpandedCommand& command) {
  const CommandTemplate* compile = tool_options_.command("java", "class");
  if (!compile)
    return fail("Internal error: tool options file " + tool_options_.name() +
                " has no command to convert between source and class");
  VariableSet variables;
  variables["cmd_input"] = inputs;
  // An empty output leaves cmd_output unset, so the template decides where class files go.
  // compile_all relies on this for its single command over all the copies.
  if (!output.empty()) variables["cmd_output"] = {output};
  variables["java_class_path"] = {class_path()};
  std::string error;
  if (!compile->expand(variables, records_, context_.environment, command, error)) return fail(error);
  return true;
}

void JavaBuildProcess::compiled(JavaInputFile& file) {
  file.names.push_back(class_file_name(file.current_name()));
  file.kinds.push_back("class");
}

bool JavaBuildProcess::compile_all() {
  std::vector<std::string> inputs;
  for (const JavaInputFile& file : files_) inputs.push_back(file.current_name());
  ExpandedCommand command;
  if (!expand_compile(inputs, "", command)) return false;
  context_.messages.verbose("Compiling         [%s]", {"*all*"});
  std::string error;
  if (!run_command(context_, command, error)) return fail("Compile command failed: " + error);
  // Every file gets its "class" entry only after the single compile succeeds; on a failure none
  // do.
  for (JavaInputFile& file : files_) compiled(file);
  if (class_directory_named_) return true;
  for (const JavaInputFile& file : files_)
    if (!move_class_files(file)) return false;
  return true;
}

bool JavaBuildProcess::compile_one(JavaInputFile& file) {
  ExpandedCommand command;
  if (!expand_compile({file.current_name()}, class_file_name(file.current_name()), command)) return false;
  context_.messages.verbose("Compiling         [%s]", {file.typed_name()});
  std::string error;
  if (!run_command(context_, command, error)) return fail("Compile command failed: " + error);
  compiled(file);
  return class_directory_named_ || move_class_files(file);
}

// Every class file in the copy's folder (inner, anonymous and helper classes
// too) goes beside the original source.
bool JavaBuildProcess::move_class_files(const JavaInputFile& file) {
  const std::string from_directory(path::directory(file.current_name()));
  const std::string to_directory(path::directory(file.typed_name()));
  std::vector<std::string> names;
  std::string error;
  if (!context_.files.list_files(from_directory, ".class", names, error)) {
    context_.messages.verbose("Could not get instrumented class file list: %s", {error});
    // current_name is the class file by now, so if the folder cannot be listed, only that one file
    // (for example A.class) is moved.
    names = {std::string(path::base_name(file.current_name()))};
  }
  for (const std::string& name : names) {
    const std::string from = path::join(from_directory, name);
    context_.messages.verbose("Moving            [%s]", {from});
    // Class files are copied, not renamed. Each source copy in java_instr is registered as a
    // temporary file for later removal, and the first failing copy stops the move.
    if (!context_.files.copy_file(from, path::join(to_directory, name), error))
      return fail("Copy of instrumented class file failed: " + error);
    context_.temp_files.add_file(from);
  }
  return true;
}

}  // namespace spanlight::driver
