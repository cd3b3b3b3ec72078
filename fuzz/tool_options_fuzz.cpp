// Tool options files as the driver reads them, then a compile command
// classified by them, with a command file expanded on the way. The input is
// the tool options file, then optionally "\n@@@CMDFILE@@@\n" and the
// command file's text.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "driver/c_build_process.h"
#include "driver/command_files.h"
#include "driver/temp_files.h"
#include "driver/tool_options.h"
#include "driver/fakes.h"
#include "fuzz_input.h"

#ifndef SPANLIGHT_FUZZ_TOOL_OPTIONS_DIR
#error "SPANLIGHT_FUZZ_TOOL_OPTIONS_DIR names the installed tool options files"
#endif

namespace {

// The installed tool options files, so that the input's includes find them.
void add_installed_tool_options(spanlight::driver::testing::FakeFileSystem& files) {
  static const auto installed = [] {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& entry : std::filesystem::directory_iterator(SPANLIGHT_FUZZ_TOOL_OPTIONS_DIR)) {
      std::ifstream in(entry.path(), std::ios::binary);
      found.emplace_back("/home/tool-options/" + entry.path().filename().string(),
                         std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return found;
  }();
  for (const auto& [path, content] : installed) files.add(path, content);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace spanlight::driver;
  using namespace spanlight::driver::testing;
  const auto [tool_text, command_file] = spanlight::fuzz::split_input(spanlight::fuzz::as_text(data, size),
                                                                      "\n@@@CMDFILE@@@\n");
  for (CommandFileSyntax syntax : {CommandFileSyntax::kMsvc, CommandFileSyntax::kMsjvc, CommandFileSyntax::kGnu})
    split_command_file(command_file, syntax);

  FakeFileSystem files;
  add_installed_tool_options(files);
  files.add("/home/tool-options/tool", std::string(tool_text));
  files.add("a.c", "int f(void) { return 0; }\n");
  files.add("cmd", std::string(command_file));
  FakeEnvironment environment;
  environment.variables["TOOL_ARGS"] = "-DFROM_ENV=1 @cmd";
  FakeRunner runner;
  TempFiles temp_files;
  Messages messages(spanlight::fuzz::null_stream());
  DriverState state;
  state.home = "/home";
  AnalysisProfile profile;
  BuildContext context{messages, files, environment, runner, temp_files, state, nullptr};
  ToolOptionsFile tool(files, messages);
  if (!tool.load("/home/tool-options/tool")) return 0;
  CBuildProcess build(context, tool, profile,
                      ToolCommandLine({"tool", "-c", "a.c", "-o", "a.o", "@cmd", "-DX=1", "-Iinc", "x.s", "-lm"}));
  build.classify();
  temp_files.remove_all();
  return 0;
}
