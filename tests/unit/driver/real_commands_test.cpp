// The installed tool options files against real command lines: the table
// recorded from the builds of zlib, lua5.4 and bzip2 and from command lines
// of the shapes other build systems produce (data/real_commands.txt, with
// the expectations taken from gcc's own plan of each command), then clang
// and Microsoft cl commands with their expectations written here.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "driver/c_build_process.h"
#include "driver/java_build_process.h"
#include "driver/rtil_config.h"
#include "driver/settings.h"
#include "driver/temp_files.h"
#include "driver/tool_options.h"
#include "fakes.h"
#include "support/settings_store.h"

namespace spanlight::driver {
namespace {

using testing::CapturedMessages;
using testing::FakeEnvironment;
using testing::FakeFileSystem;
using testing::FakeRunner;
using Words = std::vector<std::string>;
namespace fs = std::filesystem;

// Home directory under which the installed tool options files are placed in the in-memory file
// system; match_tool builds tool_options_path from it.
const char kHome[] = "/home/spanlight";

// The installation's tool options files in an in-memory file system, and
// the default user options file.
struct Installation {
  FakeFileSystem files;
  SettingsStore user_options;

  // Each file of SPANLIGHT_TOOL_OPTIONS_DIR is copied byte for byte (binary mode) into the fake
  // file system as kHome/tool-options/<name>, while cw_options is read straight from that real
  // directory.
  Installation() {
    for (const auto& entry : fs::directory_iterator(SPANLIGHT_TOOL_OPTIONS_DIR)) {
      std::ifstream in(entry.path(), std::ios::binary);
      files.add(std::string(kHome) + "/tool-options/" + entry.path().filename().string(),
                std::string(std::istreambuf_iterator<char>(in), {}));
    }
    EXPECT_TRUE(user_options.load(std::string(SPANLIGHT_TOOL_OPTIONS_DIR) + "/cw_options"));
  }
};

// One command classified as spanrun would: the tool matched through the
// default cw_options, its tool options file loaded, the command classified.
struct Classified {
  // A copy of the installation's files, so the response files a command adds stay out of the
  // shared Installation.
  FakeFileSystem files;
  FakeEnvironment environment;
  FakeRunner runner;
  TempFiles temp_files;
  CapturedMessages out;
  DriverState state;
  AnalysisProfile profile;
  // Members initialize in declaration order, so every service this refers to must be declared
  // above it.
  BuildContext context{out.messages, files, environment, runner, temp_files, state, nullptr};
  std::unique_ptr<ToolOptionsFile> tool;
  std::unique_ptr<BuildProcess> build;
  std::string error;

  // Mirrors spanrun's steps: match the tool, load its options file, make the build process,
  // classify. The first failing step leaves its text in error and stops, so build may be null or
  // may hold a process whose classify failed.
  Classified(const Installation& installation, const Words& command,
      const std::map<std::string, std::string>& command_files = {})
      : files(installation.files) {
    out.messages.set_verbose(false);
    for (const auto& [name, text] : command_files) files.add(name, text);
    ToolMatch match;
    if (!match_tool(installation.user_options, "cw_options", command, kHome, out.messages, match, error)) return;
    tool = std::make_unique<ToolOptionsFile>(files, out.messages);
    if (!tool->load(match.tool_options_path)) {
      error = tool->last_error();
      return;
    }
    build = make_build_process(context, *tool, profile, ToolCommandLine(command), error);
    if (build && !build->classify()) error = build->last_error();
  }
  // A classify failure leaves build set but error non-empty, so it still counts as not ok.
  bool ok() const { return build && error.empty(); }
  // Call only when ok(): the reference dynamic_cast throws std::bad_cast for a build process that
  // is not a CBuildProcess, such as the Java one.
  CBuildProcess& c() const { return dynamic_cast<CBuildProcess&>(*build); }
  // Empty when the tool options file was never loaded.
  std::string tool_name() const { return tool ? std::string(fs::path(tool->name()).filename()) : ""; }
  // True when spanrun would run the command unchanged.
  bool runs_original() const { return c().rejected() || c().stage() == 1 || c().files().empty(); }
};

// The table --------------------------------------------------------------

struct Expected {
  // Number of the "project" line in real_commands.txt, shown in the scoped trace of a failing
  // record.
  int line = 0;
  std::string project;
  Words command;
  std::map<std::string, std::string> command_files;
  // "fail-or-original" and "original" select the relaxed checks; any other value means every field
  // below is compared.
  std::string outcome;
  // Compared with CBuildProcess::stage(); 1 stops the checks after the stage comparison.
  int stage = 0;
  std::vector<Words> inputs;  // kind, language, name, output
  // Set by any "link" line, even one whose fields are all empty, so an empty link list can still
  // be checked.
  bool links = false;
  Words link;
  Words libraries;
  std::string output;
  bool dll = false;
};

// Turns \n and \t into newline and tab and keeps any other escaped character as itself, so "a\\b"
// gives "a\b"; a backslash at the very end is kept as it is.
std::string unescape(const std::string& text) {
  std::string result;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      result += text[i];
      continue;
    }
    const char c = text[++i];
    result += c == 'n' ? '\n' : c == 't' ? '\t' : c;
  }
  return result;
}

// Splits on every tab and keeps empty fields: "a\t\tb" gives {"a", "", "b"}, and a line without a
// tab gives one field.
Words fields_of(const std::string& line) {
  Words fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Reads a line-based record format. "project" starts a fresh Expected, the following keys fill it,
// and "end" appends a copy. Unknown keys are ignored, and a record without "end" is dropped. A
// missing field makes values.at throw std::out_of_range.
std::vector<Expected> read_table() {
  std::ifstream in(std::string(SPANLIGHT_TEST_DATA_DIR) + "/real_commands.txt");
  // A missing file only yields an empty table, which the size check in
  // TableCoversTheRecordedBuilds then reports.
  EXPECT_TRUE(in.good());
  std::vector<Expected> table;
  Expected current;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    // Skipped lines are still counted, so line keeps matching the file's own numbering.
    if (line.empty() || line[0] == '#') continue;
    Words f = fields_of(line);
    const std::string key = f[0];
    // Every field after the key, including empty ones from adjacent tabs; link and libraries drop
    // those empty fields.
    Words values(f.begin() + 1, f.end());
    if (key == "project") {
      current = Expected();
      current.line = number;
      current.project = values.at(0);
    } else if (key == "command") {
      current.command = values;
    } else if (key == "response") {
      current.command_files[values.at(0)] = unescape(values.at(1));
    } else if (key == "outcome") {
      current.outcome = values.at(0);
    } else if (key == "stage") {
      current.stage = std::stoi(values.at(0));
    } else if (key == "input") {
      current.inputs.push_back(values);
    } else if (key == "link") {
      current.links = true;
      for (const std::string& v : values)
        if (!v.empty()) current.link.push_back(v);
    } else if (key == "libraries") {
      for (const std::string& v : values)
        if (!v.empty()) current.libraries.push_back(v);
    } else if (key == "output") {
      current.output = values.at(0);
    } else if (key == "dll") {
      current.dll = values.at(0) == "yes";
    } else if (key == "end") {
      table.push_back(current);
    }
  }
  return table;
}

// Joins with single spaces for trace messages; an empty leading word adds no separator, because
// text is still empty after it.
std::string joined(const Words& words) {
  std::string text;
  for (const std::string& w : words) text += (text.empty() ? "" : " ") + w;
  return text;
}

// Guards against the data file being cut short: at least 300 records overall and at least 10 for
// each named build.
TEST(RealCommands, TableCoversTheRecordedBuilds) {
  const std::vector<Expected> table = read_table();
  std::map<std::string, int> per_project;
  for (const Expected& e : table) ++per_project[e.project];
  EXPECT_GE(table.size(), 300u);
  for (const char* project : {"zlib", "zlib-cmake-ninja", "zlib-cmake-make", "lua5.4", "bzip2", "shapes"})
    EXPECT_GE(per_project[project], 10) << project;
}

TEST(RealCommands, ClassifyAsTheCompilerPlansThem) {
  const Installation installation;
  // Library names left out of the comparison, so each table row lists only the other library_ref
  // values.
  const std::set<std::string> default_libraries = {"gcc", "gcc_s", "gcc_eh", "gcov", "c", "pthread", "stdc++", "m"};
  for (const Expected& e : read_table()) {
    SCOPED_TRACE("real_commands.txt line " + std::to_string(e.line) + ": " + joined(e.command));
    const Classified run(installation, e.command, e.command_files);
    // Either a failure or an unchanged run of the original command passes; nothing else is
    // checked.
    if (e.outcome == "fail-or-original") {
      EXPECT_TRUE(!run.ok() || run.runs_original());
      continue;
    }
    if (!run.ok()) {
      ADD_FAILURE() << run.error;
      continue;
    }
    // Every table row is a GNU-style command, so each one should pick the posix runtime config.
    EXPECT_EQ(run.c().rtil_config()->name, "posix");
    if (e.outcome == "original") {
      EXPECT_TRUE(run.runs_original());
      continue;
    }
    const CBuildProcess& build = run.c();
    EXPECT_FALSE(build.rejected());
    EXPECT_EQ(build.stage(), e.stage);
    if (e.stage == 1) continue;  // preprocessing only: the original command runs

    std::vector<Words> inputs;
    Words link;
    // Objects and libraries become the link list, in command order. Every other file becomes a
    // (kind, language, name) triple, with "-" for an assembly file or a file without a language.
    for (const InputFile& file : build.files()) {
      const std::string& kind = file.current_kind();
      if (kind == "object" || kind == "library")
        link.push_back(file.typed_name());
      else
        inputs.push_back({kind, kind == "assembly" ? "-" : file.language().value_or("-"), file.typed_name()});
    }
    EXPECT_EQ(inputs.size(), e.inputs.size());
    for (std::size_t i = 0; i < std::min(inputs.size(), e.inputs.size()); ++i) {
      // Only the first three expected fields are compared here; the fourth is the expected output
      // name, and "-" means it is not checked.
      EXPECT_EQ(inputs[i], Words(e.inputs[i].begin(), e.inputs[i].begin() + 3));
      if (e.inputs[i][3] == "-") continue;
      std::string name;
      // Finds the file by typed name; if two inputs share a name, the first one is used.
      const auto file = std::find_if(build.files().begin(), build.files().end(),
                                     [&](const InputFile& f) { return f.typed_name() == inputs[i][2]; });
      // kind_of_number maps the table's stage number to the FileKind whose output name is wanted;
      // output_name is not const, hence the const_cast.
      EXPECT_TRUE(const_cast<CBuildProcess&>(build).output_name(*file, kind_of_number(e.stage), name));
      EXPECT_EQ(name, e.inputs[i][3]);
    }
    if (!e.links) continue;
    EXPECT_EQ(link, e.link);
    Words libraries;
    // The libraries are the embedded values of records that carry library_ref, without the
    // defaults. They are sorted because the table lists them in sorted order.
    for (const ArgumentRecord& record : build.records())
      if (record.attributes.has("library_ref") && !default_libraries.count(record.embedded_value()))
        libraries.push_back(record.embedded_value());
    std::sort(libraries.begin(), libraries.end());
    EXPECT_EQ(libraries, e.libraries);
    std::string executable = build.output_file(FileKind::kExecutable);
    // A command that names no executable is expected to produce the tool's default_executable_name
    // attribute.
    if (executable.empty()) executable = run.tool->attribute("default_executable_name").value_or("");
    EXPECT_EQ(executable, e.output);
    EXPECT_EQ(build.output_is_dll(), e.dll);
  }
}

// Which tool options file each compiler word selects -----------------------

TEST(RealCommands, ToolNamesSelectTheirFiles) {
  const Installation installation;
  // Each word and the tool options file it must select. The cases cover full paths, version
  // suffixes, a target-triplet prefix, and upper case with .exe for cl.
  const std::pair<const char*, const char*> cases[] = {
      {"gcc", "gcc"},         {"/usr/bin/gcc", "gcc"},   {"gcc-12", "gcc"},
      {"x86_64-linux-gnu-gcc-12", "gcc"},                {"g++", "g++"},
      {"g++-12", "g++"},      {"cc", "cc"},              {"/usr/bin/cc", "cc"},
      {"c++", "c++"},         {"/usr/bin/c++", "c++"},   {"clang", "clang"},
      {"clang-14", "clang"},  {"/usr/lib/llvm-14/bin/clang", "clang"},
      {"clang++", "clang++"}, {"clang++-14", "clang++"}, {"cl", "cl"},
      {"CL.EXE", "cl"},       {"C:\\VC\\bin\\cl.exe", "cl"}, {"javac", "javac"},
  };
  for (const auto& [word, file] : cases) {
    ToolMatch match;
    std::string error;
    CapturedMessages out;
    ASSERT_TRUE(match_tool(installation.user_options, "cw_options", {word, "x"}, kHome, out.messages, match, error))
        << word << ": " << error;
    EXPECT_EQ(match.tool_options_path, std::string(kHome) + "/tool-options/" + file) << word;
  }
  // Names that only start like a compiler must select no tool at all.
  for (const char* word : {"gcc-ar", "gcc-nm-12", "clang-tidy", "ld", "cl1"}) {
    ToolMatch match;
    std::string error;
    CapturedMessages out;
    EXPECT_FALSE(match_tool(installation.user_options, "cw_options", {word, "x"}, kHome, out.messages, match, error))
        << word;
  }
  ToolMatch match;
  std::string error;
  CapturedMessages out;
  // ccache comes before the tool, so it is returned as the prefix and the tool is found at index
  // 1.
  ASSERT_TRUE(match_tool(installation.user_options, "cw_options", {"/usr/bin/ccache", "gcc", "-c", "a.c"}, kHome,
                         out.messages, match, error));
  EXPECT_EQ(match.prefix, (Words{"/usr/bin/ccache"}));
  EXPECT_EQ(match.tool_index, 1u);
}

// clang and clang++ --------------------------------------------------------

TEST(RealCommands, Clang) {
  const Installation installation;
  // The clang-only flags (-target with its value, -Xclang with its value, -Qunused-arguments,
  // -stdlib) must all be accepted. The command still classifies as stage 3 with one C file and an
  // a.o object, parsed under the gcc12_c config.
  Classified c(installation, {"clang-14", "-target", "x86_64-linux-gnu", "-Qunused-arguments", "-fcolor-diagnostics",
                       "-Xclang", "-fno-pch-timestamp", "-stdlib=libc++", "-MD", "-MF", "a.d", "-c", "a.c", "-o", "a.o"});
  ASSERT_TRUE(c.ok()) << c.error;
  EXPECT_EQ(c.c().stage(), 3);
  ASSERT_EQ(c.c().files().size(), 1u);
  EXPECT_EQ(c.c().files()[0].language(), "c");
  EXPECT_EQ(c.c().output_file(FileKind::kObject), "a.o");
  EXPECT_EQ(c.c().parser_flags("c"), "-config:gcc12_c");

  // clang++ treats .c files as C++ too, and x.i is kept as preprocessed while still reported as
  // C++.
  Classified cpp(installation, {"clang++", "-c", "a.c", "b.cpp", "x.i"});
  ASSERT_TRUE(cpp.ok()) << cpp.error;
  ASSERT_EQ(cpp.c().files().size(), 3u);
  for (const InputFile& f : cpp.c().files()) EXPECT_EQ(f.language(), "c++") << f.typed_name();
  EXPECT_EQ(cpp.c().files()[2].current_kind(), "preprocessed");
  EXPECT_EQ(cpp.c().parser_flags("c++"), "-config:gcc12_c++");
}

TEST(RealCommands, GnuDriversRejectWhatTheyCannotInstrument) {
  const Installation installation;
  // Each command classifies without error but is rejected, so ok() is true and rejected() is true.
  for (const Words& command : std::vector<Words>{{"gcc", "-fsyntax-only", "a.c"},
                                                 {"gcc", "-x", "c-header", "a.h"},
                                                 {"gcc", "-c", "config.h"},
                                                 {"gcc", "-c", "a.m"},
                                                 {"gcc", "-E", "-x", "c", "-"},
                                                 {"gcc", "-print-file-name=libc.a"},
                                                 {"clang", "-emit-llvm", "-c", "a.c"}}) {
    const Classified run(installation, command);
    ASSERT_TRUE(run.ok()) << joined(command) << ": " << run.error;
    EXPECT_TRUE(run.c().rejected()) << joined(command);
  }
  const Classified bad(installation, {"gcc", "-qversion"});
  EXPECT_EQ(bad.error, "Unrecognized option in command line: -qversion");
  const Classified none(installation, {"gcc"});
  EXPECT_EQ(none.error, "Build tool `gcc'specified with no arguments");
}

TEST(RealCommands, GnuDriversSortTheirArguments) {
  const Installation installation;
  // Each word is checked against the attribute lists below. -O2 and -pthread appear under both
  // cc_flag and link, while the -MF value and the -L value stay attached to their options.
  const Classified run(installation, {"gcc", "-DX", "-Iinc", "-MD", "-MF", "a.d", "-O2", "-pthread", "-Wall", "-Wl,--as-needed",
                               "-c", "a.c", "-o", "a.o", "-L", "lib", "-lz"});
  ASSERT_TRUE(run.ok()) << run.error;
  std::map<std::string, Words> by_attribute;
  // Each record's words are appended once per attribute it carries, so a record with two
  // attributes fills two lists, in record order.
  for (const ArgumentRecord& r : run.build->records())
    for (const auto& [name, value] : r.attributes.entries())
      by_attribute[name].insert(by_attribute[name].end(), r.words.begin(), r.words.end());
  EXPECT_EQ(by_attribute["cpp_flag"], (Words{"-DX", "-Iinc"}));
  EXPECT_EQ(by_attribute["dep_flag"], (Words{"-MD", "-MF", "a.d"}));
  EXPECT_EQ(by_attribute["cc_flag"], (Words{"-O2", "-pthread", "-Wall"}));
  EXPECT_EQ(by_attribute["link"], (Words{"-O2", "-pthread", "-Wl,--as-needed", "-L", "lib", "-lz"}));
  EXPECT_EQ(by_attribute["tool"], (Words{"gcc"}));
  EXPECT_EQ(by_attribute["covmap_cc"], (Words{"gcc"}));
  // The directory is taken from the separate word after -L.
  EXPECT_EQ(run.c().library_directories(), (Words{"lib"}));
}

// Microsoft cl: classified here, not runnable ------------------------------

TEST(RealCommands, MicrosoftCl) {
  const Installation installation;
  Classified compile(installation, {"cl", "/nologo", "/c", "/W3", "/O2", "/MD", "/EHsc", "/DWIN32", "/I", "c:\\inc",
                             "/Foobj\\", "a.c", "b.cpp", "/Tpc.inl"});
  ASSERT_TRUE(compile.ok()) << compile.error;
  const CBuildProcess& c = compile.c();
  EXPECT_EQ(c.stage(), 3);
  EXPECT_EQ(c.rtil_config()->name, "win32-msvc");
  EXPECT_EQ(c.output_directory(FileKind::kObject), "obj\\");
  ASSERT_EQ(c.files().size(), 3u);
  EXPECT_EQ(c.files()[1].language(), "c++");
  EXPECT_EQ(c.files()[2].typed_name(), "c.inl");
  EXPECT_EQ(c.files()[2].language(), "c++");
  std::string name;
  // Output names join that directory with the input's stem and the kind's extension: b.cpp gives
  // obj\b.obj, and a.c preprocessed gives obj\a.i.
  ASSERT_TRUE(const_cast<CBuildProcess&>(c).output_name(c.files()[1], FileKind::kObject, name));
  EXPECT_EQ(name, "obj\\b.obj");
  ASSERT_TRUE(const_cast<CBuildProcess&>(c).output_name(c.files()[0], FileKind::kPreprocessed, name));
  EXPECT_EQ(name, "obj\\a.i");
  EXPECT_EQ(c.parser_flags("c"), "-config:msvc50_c");

  Classified strict(installation, {"cl", "/Za", "-c", "-Fox.obj", "x.c"});
  ASSERT_TRUE(strict.ok()) << strict.error;
  EXPECT_EQ(strict.c().parser_flags("c"), "-config:msvc50_c_Za");
  EXPECT_EQ(strict.c().parser_flags("c++"), "-config:msvc50_c++_Za");
  EXPECT_EQ(strict.c().output_file(FileKind::kObject), "x.obj");

  // /LD with /Fefoo.dll gives a DLL link (stage 5). b.lib is a library input, and every word from
  // /link on is kept together as the last record.
  Classified link(installation, {"cl", "/LD", "/Fefoo.dll", "a.obj", "b.lib", "/link", "/LIBPATH:c:\\lib", "user32.lib"});
  ASSERT_TRUE(link.ok()) << link.error;
  EXPECT_EQ(link.c().stage(), 5);
  EXPECT_TRUE(link.c().output_is_dll());
  EXPECT_EQ(link.c().output_file(FileKind::kExecutable), "foo.dll");
  ASSERT_EQ(link.c().files().size(), 2u);
  EXPECT_EQ(link.c().files()[1].current_kind(), "library");
  EXPECT_EQ(link.build->records().back().words, (Words{"/link", "/LIBPATH:c:\\lib", "user32.lib"}));

  // /EP preprocesses only, so this is stage 1 and the original command runs.
  Classified preprocess(installation, {"cl", "/EP", "a.c"});
  ASSERT_TRUE(preprocess.ok());
  EXPECT_EQ(preprocess.c().stage(), 1);
}

TEST(RealCommands, MicrosoftClCommandFilesAndVariables) {
  const Installation installation;
  // After C++ escaping, the file reads /c "/Foout dir\\" /DX=1 /I"c:\my dir". The doubled
  // backslash before the closing quote becomes one backslash, a lone backslash stays as it is, and
  // the quotes only group the words.
  Classified run(installation, {"cl", "@args.rsp", "a.c"}, {{"args.rsp", "/c \"/Foout dir\\\\\" /DX=1 /I\"c:\\my dir\"\n"}});
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_EQ(run.c().stage(), 3);
  EXPECT_EQ(run.c().output_directory(FileKind::kObject), "out dir\\");
  EXPECT_EQ(run.build->command_line().expanded(), (Words{"cl", "/c", "/Foout dir\\", "/DX=1", "/Ic:\\my dir", "a.c"}));

  Classified variable(installation, {"cl", "a.c"});
  // The CL words /c /TP act as if typed on the command line, so this is stage 3 with a C++ file.
  // LIB is split at ';' into library_path.
  variable.environment.variables["CL"] = "/c /TP";
  variable.environment.variables["LIB"] = "c:\\lib;d:\\sdk";
  // The constructor classified before these variables existed, so a new build process is made and
  // classified again here.
  variable.build = std::make_unique<CBuildProcess>(variable.context, *variable.tool, variable.profile,
                                                   ToolCommandLine({"cl", "a.c"}));
  ASSERT_TRUE(variable.build->classify()) << variable.build->last_error();
  EXPECT_EQ(variable.c().stage(), 3);
  EXPECT_EQ(variable.c().files()[0].language(), "c++");
  EXPECT_EQ(variable.c().library_path(), (Words{"c:\\lib", "d:\\sdk"}));
  // Classification leaves CL removed from the environment.
  EXPECT_FALSE(variable.environment.get("CL").has_value());
}

TEST(RealCommands, Javac) {
  const Installation installation;
  // -cp, -d and -encoding each take the next word as their value, so only the two .java words
  // become files, in command order.
  Classified run(installation, {"javac", "-g", "-cp", "lib/a.jar", "-d", "classes", "-encoding", "UTF-8", "src/A.java",
                         "src/B.java"});
  ASSERT_TRUE(run.ok()) << run.error;
  auto& java = dynamic_cast<JavaBuildProcess&>(*run.build);
  EXPECT_TRUE(java.class_directory_named());
  ASSERT_EQ(java.files().size(), 2u);
  EXPECT_EQ(java.files()[1].names.front(), "src/B.java");
}

}  // namespace
}  // namespace spanlight::driver
