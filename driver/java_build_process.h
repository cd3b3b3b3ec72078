// The Java build process: the same command file expansion and
// argument records as C/C++, its own handler (`named_output_dir`) and its
// own execution through the Java instrumenter.
#pragma once

#include <string>
#include <vector>

#include "driver/build_process.h"

namespace spanlight::driver {

struct JavaInputFile {
  std::vector<std::string> names;  // first as typed, last the current one
  AttributeSet attributes;
};

class JavaBuildProcess : public BuildProcess {
 public:
  using BuildProcess::BuildProcess;

  bool classify() override;
  bool execute() override;

  const std::vector<JavaInputFile>& files() const { return files_; }
  bool class_directory_named() const { return class_directory_named_; }

 private:
  std::vector<JavaInputFile> files_;
  bool class_directory_named_ = false;
};

}  // namespace spanlight::driver
