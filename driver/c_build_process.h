// The C/C++ build process: classification of compiler and linker commands
// (Part 2.3, in classify.cpp) and what follows from it (output names,
// input file records, the cases that run the original command).
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/build_process.h"
#include "driver/file_kinds.h"

namespace spanlight::driver {

struct RtilConfig;

// One file of the command, followed through its plan.
struct InputFile {
  std::vector<std::string> names;  // first as typed, last the current one
  std::vector<std::string> kinds;  // kind names, in step with `names`
  AttributeSet attributes;         // `file`, `lang`, `input`, `link`, ...
  bool instrumented = false;

  const std::string& typed_name() const { return names.front(); }
  const std::string& current_name() const { return names.back(); }
  const std::string& current_kind() const { return kinds.back(); }
  std::optional<std::string> language() const { return attributes.value("lang"); }
};

class CBuildProcess : public BuildProcess {
 public:
  using BuildProcess::BuildProcess;

  // Expands command files, builds the argument records, selects the RTIL
  // configuration, reads the library path variable and the default parser
  // configuration, and runs the handlers of every record. Unless the command
  // is rejected or preprocesses only, the untyped output name is then given
  // its kind and the input file records are made.
  bool classify() override;
  // Runs the original command when classification says so (reject,
  // preprocess only, no input files); otherwise builds and runs the plans.
  bool execute() override;

  int stage() const { return stage_; }
  bool rejected() const { return reject_; }
  const std::vector<InputFile>& files() const { return files_; }
  const std::string& output_file(FileKind kind) const { return output_files_[kind_number(kind)]; }
  const std::string& output_directory(FileKind kind) const { return output_directories_[kind_number(kind)]; }
  const std::string& untyped_output_file() const { return untyped_output_; }
  bool output_is_dll() const { return output_is_dll_; }
  const std::vector<std::string>& library_directories() const { return library_directories_; }
  const std::vector<std::string>& library_path() const { return library_path_; }
  const std::vector<std::string>& referenced_libraries() const { return referenced_libraries_; }
  // The comma-separated parser flags of a language; nullopt when it has none.
  std::optional<std::string> parser_flags(const std::string& language) const;
  const std::map<std::string, std::string>& parser_configuration() const { return parser_config_; }
  const RtilConfig* rtil_config() const { return rtil_config_; }

  // The name a conversion step from `file` to kind `target` writes (Part 2.3,
  // output naming). False with the error text set when the tool options file
  // has no extension for it or the file has no language.
  bool output_name(const InputFile& file, FileKind target, std::string& name);

 protected:
  // Builds and runs the plans, then links (Part 2.4).
  virtual bool execute_plans();

 private:
  bool select_rtil_config(const std::string& name);
  void read_library_path();
  bool handle(ArgumentRecord& record);
  bool handle_general(const ArgumentRecord& record);
  bool handle_attribute(const std::string& name, ArgumentRecord& record);
  bool output_kind(const ArgumentRecord& record, const std::string& attribute, FileKind& kind);
  void set_output_file(FileKind kind, const std::string& name);
  void set_output_directory(FileKind kind, const std::string& name);
  void change_parser_config(const ArgumentRecord& record, bool add);
  void library_ref(const ArgumentRecord& record);
  void make_input_files();

  int stage_ = 5;
  bool reject_ = false;
  bool forced_kind_on_ = false;
  bool forced_language_on_ = false;
  std::string forced_kind_;
  std::string forced_language_;
  std::array<std::string, kFileKindCount> output_files_;
  std::array<std::string, kFileKindCount> output_directories_;
  std::string untyped_output_;
  bool output_is_dll_ = false;
  std::vector<std::string> library_directories_;
  std::vector<std::string> library_path_;
  std::vector<std::string> referenced_libraries_;
  std::map<std::string, std::string> parser_config_;
  const RtilConfig* rtil_config_ = nullptr;
  std::vector<InputFile> files_;
};

}  // namespace spanlight::driver
