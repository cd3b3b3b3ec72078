// The Java build process: the same command file expansion and argument
// records as C/C++, its own handler (`named_output_dir`) and its own
// execution: every Java source goes through jweave into a `java_instr`
// folder beside it, the copies are compiled (all at once, or one at a time
// with -step-compile) and their class files are moved back beside the
// sources unless the command names a class directory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "driver/build_process.h"
#include "driver/command_template.h"
#include "support/last_error.h"

namespace spanlight::driver {

struct JavaInputFile {
  std::vector<std::string> names;  // first as typed, last the current one
  std::vector<std::string> kinds;  // "source", then "class" once compiled
  AttributeSet attributes;

  const std::string& typed_name() const { return names.front(); }
  const std::string& current_name() const { return names.back(); }
};

class JavaStep : public LastError {
 public:
  virtual ~JavaStep() = default;
  virtual bool run(JavaInputFile& file) = 0;
};

using JavaPlan = std::vector<std::unique_ptr<JavaStep>>;

class JavaBuildProcess : public BuildProcess {
 public:
  using BuildProcess::BuildProcess;

  bool classify() override;
  // Builds every file's plan, runs them in command order, and without
  // -step-compile compiles all copies at once and moves their class files.
  bool execute() override;

  const std::vector<JavaInputFile>& files() const { return files_; }
  bool class_directory_named() const { return class_directory_named_; }

  // The plan of one file: jweave, and with -step-compile its compile.
  bool build_plan(JavaInputFile& file, JavaPlan& plan);
  // Compiles one file's copy to its class file (-step-compile) and moves
  // the class files unless a class directory was named.
  bool compile_one(JavaInputFile& file);

  // "dir/A.java" -> "dir/java_instr/A.java".
  static std::string instrumented_name(const std::string& source);
  // The name with its last extension replaced by ".class".
  static std::string class_file_name(const std::string& name);

 private:
  bool compile_all();
  bool expand_compile(const std::vector<std::string>& inputs, const std::string& output, ExpandedCommand& command);
  // The compile's class path: the command's own (else $CLASSPATH, else the
  // current directory) followed by the Java run-time classes.
  std::string class_path() const;
  bool move_class_files(const JavaInputFile& file);
  void compiled(JavaInputFile& file);

  std::vector<JavaInputFile> files_;
  std::vector<JavaPlan> plans_;
  bool class_directory_named_ = false;
};

}  // namespace spanlight::driver
