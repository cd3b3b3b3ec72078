// The C/C++ build process: classification of compiler and linker commands
// (classify.cpp), the plans that preprocess, instrument and compile each
// input file (c_plans.cpp), and the link with the offset module and the
// master map (c_link.cpp).
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/build_process.h"
#include "driver/file_kinds.h"
#include "driver/plan.h"

namespace spanlight::driver {

struct RtilConfig;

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
  // preprocess only, no input files); otherwise builds the plans, and runs
  // them unless nothing is instrumented below the link stage, then links.
  bool execute() override;

  // One plan per input file, in step with `files()` (empty for files without
  // `input` and for files already of the target kind); set by execute().
  const std::vector<Plan>& plans() const { return plans_; }
  // Builds the plan of one input file.
  bool build_plan(InputFile& file, Plan& plan);
  // The instrumenter's offset variable name for a file: "cov0", the file's
  // access time in hexadecimal and its name as typed, with every character
  // other than a letter, a digit or `_` made `_`.
  bool offset_name(const InputFile& file, std::string& name);
  // The executable (or shared library) the link writes; false when no name
  // can be found.
  bool executable_name(std::string& name);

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

  // The name a conversion step from `file` to kind `target` writes (output
  // naming), with `base_override` in the place of the file's base name when
  // it is given. False with the error text set when the tool options file
  // has no extension for it or the file has no language.
  bool output_name(const InputFile& file, FileKind target, std::string& name,
                   const std::string& base_override = "");
  // The base name of the files that belong to an instrumented module (map,
  // preprocessed and instrumented text): the source's base name, unless
  // the command names its output and that output's base name is another.
  std::string module_base(const InputFile& file, FileKind target) const;
  // The directory of this run's own files beside the objects (the offset
  // module, the objects of a link from sources): created and registered for
  // removal at the end of the run; empty when it cannot be created.
  std::string run_directory();

 protected:
  // Runs the plans in command order, removing temporary files after each
  // file's plan; then links at stage 5.
  virtual bool execute_plans();
  virtual bool link();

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
  bool add_conversion(InputFile& file, FileKind from, FileKind to, bool temporary, Plan& plan,
                      VariableSet variables = {}, const std::string& base = "");
  bool add_instrumentation(InputFile& file, const std::string& preprocessed, const std::string& base, Plan& plan);
  VariableSet dependency_defaults(const InputFile& file, FileKind target);
  bool generate_covmap(const std::string& executable, const std::vector<std::string>& compiled,
                       std::vector<std::string>& link_inputs);
  std::string locate_link_file(const std::string& name);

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
  // An `-l` from here on finds archives only (`-Wl,-Bstatic` up to the
  // next `-Wl,-Bdynamic`).
  bool archives_only_ = false;
  std::vector<std::string> library_directories_;
  std::vector<std::string> library_path_;
  std::vector<std::string> referenced_libraries_;
  std::map<std::string, std::string> parser_config_;
  const RtilConfig* rtil_config_ = nullptr;
  std::vector<InputFile> files_;
  std::vector<Plan> plans_;
};

}  // namespace spanlight::driver
