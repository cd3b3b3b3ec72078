// What the shell learns from the driver's command line and the user options
// file and hands to the build processes: RTIL settings, the offset module
// compiler, the instrumenter option set and the build prefix; and the fixed
// analysis profile.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace spanlight::driver {

// The process-wide instrumenter option set: flags passed in the order added,
// and named values (`filter_file`, the per-file names of the plans).
struct InstrumenterOptions {
  std::vector<std::string> flags;
  std::map<std::string, std::string> values;

  void add_flag(std::string flag) { flags.push_back(std::move(flag)); }
};

struct DriverState {
  std::string home;  // CW_HOME
  bool keep_going = false;  // -k
  bool no_remove = false;   // -no-remove
  bool rtil_start = true;    // -rtil-start / -rtil-wait
  bool rtil_vulture = true;  // -rtil-vulture / -rtil-no-vulture
  std::string rtil_config_name;  // -rtil-config; empty when not given
  std::string covmap_cc;         // -covmap-cc, else default_covmap_compiler
  std::string covmap_opts;       // -covmap-opts, joined with blanks
  bool coverage_level_given = false;
  bool results_mode_given = false;
  bool monitor_mode_given = false;
  bool step_compile = false;
  InstrumenterOptions instrumenter_options;
  std::vector<std::string> build_prefix;  // the prefix words, when a prefix was found
};

// The analysis the driver runs: coverage, with the instrumenter of table entry 0.
struct AnalysisProfile {
  std::string name = "coverage";
  int instrumenter_kind = 0;
  bool instrument_sources = true;
  std::string predefined_macro = "__SPANLIGHT__";
};

}  // namespace spanlight::driver
