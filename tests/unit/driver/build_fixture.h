// A C/C++ build process on the installed gcc tool options file, with an
// in-memory file system, a runner that plays the programs it is asked to
// run, a fixed clock and process id. The test runs in a directory of its
// own, since the link registers (and so creates) a directory for the
// offset module.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "driver/c_build_process.h"
#include "driver/temp_files.h"
#include "driver/tool_options.h"
#include "fakes.h"
#include "support/filterman.h"
#include "temp_dir.h"

namespace spanlight::driver::testing {

using Words = std::vector<std::string>;

inline const char kHome[] = "/home/sp";
inline const char kFilterFile[] = "/home/sp/cw_filter";
inline const char kInstcc[] = "/home/sp/lib/instcc";
inline const char kRuntime[] = "/home/sp/lib/libspanrun.a";

// The text of a module map's header sections and an empty main-file block.
inline std::string map_text(const std::string& module, const std::string& offset_variable, const std::string& crcs,
                            unsigned locations, int mcc_table_size = 0) {
  return "#module_name\n" + module + "\n#crcs\n1700000000 " + crcs + "\n#num_locs\n" + std::to_string(locations) +
         "\n#mcctablesize\n" + std::to_string(mcc_table_size) + "\n#offsetvar\n" + offset_variable +
         "\n#language\nC\n#coverages\ncdc\n#includes\n#mainfile\n#functions\n#decisions\n#switches\n"
         "#statements\n#catches\n";
}

// Object bytes carrying a module's two identification strings, as a
// compiler leaves them in the data section.
inline std::string object_text(const std::string& map_path, const std::string& crcs, unsigned locations) {
  std::string colons = crcs;
  for (char& c : colons)
    if (c == ' ') c = ':';
  return std::string("\x7f" "ELF\0\0code", 10) + "@($):coVM:" + map_path + std::string(1, '\0') + "@($):coVR:" +
         colons + ":" + std::to_string(locations) + ":" + map_path + std::string(3, '\0');
}

struct GccBuild {
  // Every run's arguments and the temporary files registered when it ran.
  struct Run {
    Words arguments;
    std::vector<std::string> temporary;
  };

  spanlight::testing::TempDir dir;
  std::filesystem::path saved_directory = std::filesystem::current_path();
  FakeFileSystem files;
  FakeEnvironment environment;
  FakeRunner runner;
  TempFiles temp_files;
  CapturedMessages out;
  DriverState state;
  AnalysisProfile profile;
  std::unique_ptr<Filter> filter;
  BuildContext context{out.messages, files, environment, runner, temp_files, state, nullptr};
  std::unique_ptr<ToolOptionsFile> tool;
  std::unique_ptr<CBuildProcess> build;
  std::vector<Run> runs;
  // Exit codes by program word (`instcc` for the instrumenter); 0 otherwise.
  std::map<std::string, int> exit_codes;

  explicit GccBuild(const std::string& tool_name = "gcc", const std::string& filter_text = "") {
    std::filesystem::current_path(dir.file(""));
    for (const auto& entry : std::filesystem::directory_iterator(SPANLIGHT_TOOL_OPTIONS_DIR)) {
      std::ifstream in(entry.path(), std::ios::binary);
      files.add(std::string(kHome) + "/tool-options/" + entry.path().filename().string(),
                std::string(std::istreambuf_iterator<char>(in), {}));
    }
    filter = std::make_unique<Filter>(dir.write("cw_filter", filter_text));
    context.filter = filter.get();
    context.clock = [] { return std::time_t{1700000000}; };
    context.process_id = 42;
    state.home = kHome;
    state.instrumenter_options.values["filter_file"] = kFilterFile;
    state.instrumenter_options.add_flag("-cdc");
    tool = std::make_unique<ToolOptionsFile>(files, out.messages);
    EXPECT_TRUE(tool->load(std::string(kHome) + "/tool-options/" + tool_name)) << tool->last_error();
    runner.behaviour = [this](const FakeRunner::Call& call) { return play(call.arguments); };
  }
  ~GccBuild() {
    temp_files.remove_all();
    std::filesystem::current_path(saved_directory);
  }

  // A source file on the fake disk, with its access time.
  void source(const std::string& name, std::int64_t access_time = 0x33a1b2c4) {
    files.add(name, "int f(void) { return 0; }\n");
    files.access_times[name] = access_time;
  }

  bool run(const Words& command) {
    build = std::make_unique<CBuildProcess>(context, *tool, profile, ToolCommandLine(command));
    return build->classify() && build->execute();
  }
  std::string error() const { return build->last_error(); }
  bool printed(const std::string& text) const { return out.str().find(text) != std::string::npos; }
  Words commands(std::size_t i) const { return i < runs.size() ? runs[i].arguments : Words{}; }

  // What the programs would write: instcc its instrumented file and map,
  // the compiler the file after -o.
  int play(const Words& arguments) {
    runs.push_back({arguments, temp_files.files()});
    const std::string program = arguments.front() == kInstcc ? "instcc" : arguments.front();
    const auto code = exit_codes.find(program);
    if (code != exit_codes.end() && code->second != 0) return code->second;
    if (program == "instcc") {
      // The instrumented text carries the identification strings, which the
      // compile below copies into the object.
      const std::size_t n = arguments.size();
      files.add(arguments[n - 4], object_text(arguments[n - 3], kCrcs, 7));
      files.add(arguments[n - 3], map_text(arguments[n - 6], arguments[n - 1], kCrcs, 7));
      return 0;
    }
    std::string content = "output of " + arguments.front();
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i) {
      if (arguments[i] == "cpp-output") {
        std::string input = arguments[i + 1];
        if (input.rfind("/cwd/", 0) == 0) input = input.substr(5);
        content = files.content(input).value_or(content);
      }
      if (arguments[i] == "-o") files.add(arguments[i + 1], content);
    }
    return 0;
  }

  static constexpr const char* kCrcs = "0835286c e0f39c15 c9df9163";
};

}  // namespace spanlight::driver::testing
