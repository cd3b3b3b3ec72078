// The Java build process against the installed javac tool options file,
// with an in-memory file system and a runner that plays jweave (writing the
// copy) and javac (writing the class files of each copy, an inner class
// for A.java).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "driver/java_build_process.h"
#include "driver/temp_files.h"
#include "driver/tool_options.h"
#include "fakes.h"
#include "support/filterman.h"
#include "temp_dir.h"

namespace spanlight::driver::testing {
namespace {

using Words = std::vector<std::string>;

// The jweave path is what play() uses to recognise the instrumenter's command, and the runtime jar
// is what the tests expect on every compile class path.
const char kHome[] = "/home/sp";
const char kFilterFile[] = "/home/sp/cw_filter";
const char kJweave[] = "/home/sp/lib/jweave";
const char kRuntimeJar[] = "/home/sp/lib/spanrun.jar";

// The working directory is a real temporary directory, because the filter file and the java_instr
// folder are real; everything else goes through the fakes. The destructor removes temporary files
// before restoring the saved directory.
struct JavaBuild {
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
  // The filter is null here and is set by the constructor once it has been created.
  BuildContext context{out.messages, files, environment, runner, temp_files, state, nullptr};
  std::unique_ptr<ToolOptionsFile> tool;
  std::unique_ptr<JavaBuildProcess> build;
  // A program listed here returns its code without writing anything; any other program is played
  // normally.
  std::map<std::string, int> exit_codes;  // by program: "jweave", "javac"

  // The installed javac options file is copied into the fake file system under the fake home. The
  // filter_file value and the -mcc flag reappear in each jweave command.
  explicit JavaBuild(const std::string& filter_text = "") {
    std::filesystem::current_path(dir.file(""));
    std::ifstream in(std::string(SPANLIGHT_TOOL_OPTIONS_DIR) + "/javac", std::ios::binary);
    files.add(std::string(kHome) + "/tool-options/javac", std::string(std::istreambuf_iterator<char>(in), {}));
    filter = std::make_unique<Filter>(dir.write("cw_filter", filter_text));
    context.filter = filter.get();
    state.home = kHome;
    state.instrumenter_options.values["filter_file"] = kFilterFile;
    state.instrumenter_options.add_flag("-mcc");
    tool = std::make_unique<ToolOptionsFile>(files, out.messages);
    EXPECT_TRUE(tool->load(std::string(kHome) + "/tool-options/javac")) << tool->last_error();
    runner.behaviour = [this](const FakeRunner::Call& call) { return play(call.arguments); };
    files.add("A.java", "class A { class Inner {} }");
    files.add("B.java", "class B {}");
  }
  ~JavaBuild() {
    temp_files.remove_all();
    std::filesystem::current_path(saved_directory);
  }

  // Each call builds a fresh process, and `&&` skips execute() when classify() fails.
  bool run(const Words& command) {
    build = std::make_unique<JavaBuildProcess>(context, *tool, profile, ToolCommandLine(command));
    return build->classify() && build->execute();
  }
  bool printed(const std::string& text) const { return out.str().find(text) != std::string::npos; }
  // An index past the recorded calls gives no words, so a comparison fails instead of reading out
  // of range.
  Words command(std::size_t i) const { return i < runner.calls.size() ? runner.calls[i].arguments : Words{}; }

  // A jweave command ends with the source, the copy and the filter file, so the copy is written at
  // size-2 from the name at size-3. For {jweave, -mcc, A.java, java_instr/A.java, filter},
  // "java_instr/A.java" gets "instrumented A.java".
  int play(const Words& arguments) {
    const std::string program = arguments.front() == kJweave ? "jweave" : arguments.front();
    const auto code = exit_codes.find(program);
    if (code != exit_codes.end()) return code->second;
    if (program == "jweave") {
      files.add(arguments[arguments.size() - 2], "instrumented " + arguments[arguments.size() - 3]);
      return 0;
    }
    // javac: class files beside each copy, or below -d.
    std::string class_directory;
    // If -d appears more than once, the last one wins.
    for (std::size_t i = 0; i + 1 < arguments.size(); ++i)
      if (arguments[i] == "-d") class_directory = arguments[i + 1];
    for (const std::string& word : arguments) {
      if (word.size() < 5 || word.compare(word.size() - 5, 5, ".java") != 0) continue;
      const std::string stem = word.substr(0, word.size() - 5);
      // When there is no '/', rfind gives npos and npos+1 wraps to 0, so the whole stem is the
      // base. "java_instr/A" gives base "A" and place "java_instr/", or "classes/" under -d
      // classes.
      const std::string base = stem.substr(stem.rfind('/') + 1);
      const std::string place = class_directory.empty() ? stem.substr(0, stem.size() - base.size())
                                                        : class_directory + "/";
      files.add(place + base + ".class", "class of " + word);
      if (base == "A") files.add(place + "A$Inner.class", "inner class of " + word);
    }
    return 0;
  }
};

// Each source is instrumented by its own jweave call, then one javac call compiles all the copies.
// The class files, the inner one included, are moved back beside the sources. The first file's
// current name and last kind follow it into java_instr.
TEST(JavaBuild, InstrumentsEverySourceCompilesAllAtOnceAndMovesTheClassFilesBack) {
  JavaBuild b;
  ASSERT_TRUE(b.run({"javac", "-g", "A.java", "B.java"})) << b.build->last_error();
  ASSERT_EQ(b.runner.calls.size(), 3u);
  EXPECT_EQ(b.command(0), (Words{kJweave, "-mcc", "A.java", "java_instr/A.java", kFilterFile}));
  EXPECT_EQ(b.command(1), (Words{kJweave, "-mcc", "B.java", "java_instr/B.java", kFilterFile}));
  EXPECT_EQ(b.command(2), (Words{"javac", "-g", "-cp", std::string(".:") + kRuntimeJar, "java_instr/A.java",
                                 "java_instr/B.java"}));
  // The inner class goes back beside A.java too.
  EXPECT_EQ(b.files.content("A.class"), "class of java_instr/A.java");
  EXPECT_EQ(b.files.content("A$Inner.class"), "inner class of java_instr/A.java");
  EXPECT_EQ(b.files.content("B.class"), "class of java_instr/B.java");
  EXPECT_TRUE(b.printed("Instrumenting     [A.java]"));
  EXPECT_TRUE(b.printed("Compiling         [*all*]"));
  EXPECT_TRUE(b.printed("Moving            [java_instr/A$Inner.class]"));
  EXPECT_EQ(b.build->files()[0].current_name(), "java_instr/A.class");
  EXPECT_EQ(b.build->files()[0].kinds.back(), "class");
  // The copies' folder is temporary and exists while the run lasts.
  EXPECT_EQ(b.temp_files.directories(), (Words{"java_instr"}));
  EXPECT_TRUE(std::filesystem::is_directory("java_instr"));
}

// With -d, the class files stay below it and no moving is printed or done.
TEST(JavaBuild, ClassDirectoryLeavesTheClassFilesWhereTheCompilerWroteThem) {
  JavaBuild b;
  ASSERT_TRUE(b.run({"javac", "-d", "classes", "A.java"})) << b.build->last_error();
  EXPECT_TRUE(b.build->class_directory_named());
  EXPECT_TRUE(b.printed("Class directory   [classes]"));
  EXPECT_EQ(b.command(1), (Words{"javac", "-d", "classes", "-cp", std::string(".:") + kRuntimeJar,
                                 "java_instr/A.java"}));
  EXPECT_TRUE(b.files.content("classes/A$Inner.class"));
  EXPECT_FALSE(b.files.content("A.class"));
  EXPECT_FALSE(b.files.content("A$Inner.class"));
  EXPECT_FALSE(b.printed("Moving"));
}

// With step_compile, jweave and javac alternate for each file, and nothing is compiled as
// "[*all*]".
TEST(JavaBuild, StepCompileCompilesAndMovesEachFileAfterItsInstrumentation) {
  JavaBuild b;
  b.state.step_compile = true;
  ASSERT_TRUE(b.run({"javac", "A.java", "B.java"})) << b.build->last_error();
  ASSERT_EQ(b.runner.calls.size(), 4u);
  EXPECT_EQ(b.command(0)[0], kJweave);
  EXPECT_EQ(b.command(1), (Words{"javac", "-cp", std::string(".:") + kRuntimeJar, "java_instr/A.java"}));
  EXPECT_EQ(b.command(2)[0], kJweave);
  EXPECT_EQ(b.command(3), (Words{"javac", "-cp", std::string(".:") + kRuntimeJar, "java_instr/B.java"}));
  EXPECT_TRUE(b.printed("Compiling         [A.java]"));
  EXPECT_FALSE(b.printed("[*all*]"));
  EXPECT_TRUE(b.files.content("A$Inner.class"));
  EXPECT_TRUE(b.files.content("B.class"));
}

// Even a filter that excludes everything still sends the source to jweave along with the filter
// file.
TEST(JavaBuild, TheFilterIsJweavesToApplyNotTheDrivers) {
  JavaBuild b("EXCLUDE *\n");
  ASSERT_TRUE(b.run({"javac", "A.java"})) << b.build->last_error();
  EXPECT_EQ(b.command(0), (Words{kJweave, "-mcc", "A.java", "java_instr/A.java", kFilterFile}));
  EXPECT_FALSE(b.printed("filtered from instrumentation"));
}

// A -cp or -classpath value is used and CLASSPATH is ignored; otherwise CLASSPATH is used. The
// runtime jar is appended after ':', and -classpath comes out as -cp.
TEST(JavaBuild, TheCompileClassPathIsTheCommandsOwnThenTheRunTimeClasses) {
  struct Case {
    Words command;
    const char* classpath_variable;  // CLASSPATH, or null
    std::string expected;
  };
  const Case cases[] = {
      {{"javac", "-cp", "lib/x.jar", "A.java"}, nullptr, std::string("lib/x.jar:") + kRuntimeJar},
      {{"javac", "-classpath", "a:b", "A.java"}, "ignored", std::string("a:b:") + kRuntimeJar},
      {{"javac", "A.java"}, "env.jar", std::string("env.jar:") + kRuntimeJar},
  };
  for (const Case& c : cases) {
    JavaBuild b;
    if (c.classpath_variable) b.environment.variables["CLASSPATH"] = c.classpath_variable;
    ASSERT_TRUE(b.run(c.command)) << b.build->last_error();
    EXPECT_EQ(b.command(1), (Words{"javac", "-cp", c.expected, "java_instr/A.java"})) << c.command[1];
  }
}

// The copy case makes the inner class file unwritable, so moving it back fails through write_file.
TEST(JavaBuild, FailuresStopTheRunWithTheirTexts) {
  struct Case {
    const char* what;
    std::function<void(JavaBuild&)> arrange;
    std::string error;
  };
  const Case cases[] = {
      {"jweave fails", [](JavaBuild& b) { b.exit_codes["jweave"] = 2; },
       "Couldn't execute probeweave: Command exited with code 2"},
      {"javac fails", [](JavaBuild& b) { b.exit_codes["javac"] = 1; },
       "Compile command failed: Command exited with code 1"},
      {"copy fails", [](JavaBuild& b) { b.files.unwritable.insert("A$Inner.class"); },
       "Copy of instrumented class file failed: Permission denied"},
      {"no instrumenter", [](JavaBuild& b) { b.profile.instrumenter_kind = 3; },
       "Internal error: can't find probeweave info for coverage analysis"},
  };
  for (const Case& c : cases) {
    JavaBuild b;
    c.arrange(b);
    EXPECT_FALSE(b.run({"javac", "A.java"})) << c.what;
    EXPECT_EQ(b.build->last_error(), c.error) << c.what;
  }
}

// The text is cut at the first "java,class" and everything after it is dropped. The file still
// loads, but the build stops.
TEST(JavaBuild, AToolOptionsFileWithoutTheCompileCommandStopsTheBuild) {
  JavaBuild b;
  std::string text = *b.files.content(std::string(kHome) + "/tool-options/javac");
  text.erase(text.find("java,class"));
  b.files.add(std::string(kHome) + "/tool-options/javac", text);
  ASSERT_TRUE(b.tool->load(std::string(kHome) + "/tool-options/javac")) << b.tool->last_error();
  EXPECT_FALSE(b.run({"javac", "A.java"}));
  EXPECT_EQ(b.build->last_error(), std::string("Internal error: tool options file ") + kHome +
                                       "/tool-options/javac has no command to convert between source and class");
}

// A failed listing is only a warning: the file's own class file is still moved, but the inner one
// is not found.
TEST(JavaBuild, AnUnlistableFolderMovesTheFilesOwnClassFileOnly) {
  JavaBuild b;
  b.files.unlistable.insert("java_instr");
  ASSERT_TRUE(b.run({"javac", "A.java"})) << b.build->last_error();
  EXPECT_TRUE(b.printed("Could not get instrumented class file list: Permission denied"));
  EXPECT_TRUE(b.files.content("A.class"));
  EXPECT_FALSE(b.files.content("A$Inner.class"));
}

// Commands with no sources pass through as one unchanged call.
TEST(JavaBuild, QuestionsAndCommandsWithoutSourcesRunUnchanged) {
  for (const Words& command : {Words{"javac", "-version"}, Words{"javac", "-d", "out"}}) {
    JavaBuild b;
    ASSERT_TRUE(b.run(command)) << b.build->last_error();
    ASSERT_EQ(b.runner.calls.size(), 1u);
    EXPECT_EQ(b.command(0), command);
  }
}

}  // namespace
}  // namespace spanlight::driver::testing
