// The link of the C/C++ build process on the installed gcc tool options
// file: the modules found in objects and archives, their checks against the
// module maps, order and offsets, the offset module and the master map with
// its backup, and the link commands.
#include <gtest/gtest.h>

#include "build_fixture.h"

namespace spanlight::driver {
namespace {

using testing::GccBuild;
using testing::kRuntime;
using testing::map_text;
using testing::object_text;
using testing::Words;

const char kCrcA[] = "11111111 22222222 33333333";
const char kCrcB[] = "aaaaaaaa bbbbbbbb cccccccc";
const char kCovmapSource[] = ".spanrun.42/_covmap.c";
const char kCovmapObject[] = ".spanrun.42/_covmap.o";

struct Link : GccBuild {
  Link() {
    files.add("a.o", object_text("/m/a.cwm", kCrcA, 7));
    files.add("/m/a.cwm", map_text("a.c", "cov0a", kCrcA, 7, 3));
    files.add("lib/libb.a", "!<arch>\n" + object_text("/m/B.cwm", kCrcB, 5) + object_text("/m/a.cwm", kCrcA, 7));
    files.add("/m/B.cwm", map_text("B.c", "cov0b", kCrcB, 5, 4));
  }
};

TEST(LinkTest, ModulesInMapPathOrderWithOffsetsAndBothFiles) {
  Link t;
  ASSERT_TRUE(t.run({"gcc", "-o", "prog", "a.o", "-Llib", "-lb", "-lm"})) << t.error();
  // Programs have no extension here: the master map's name is the
  // program's with ".mmp" appended.
  ASSERT_EQ(t.runs.size(), 2u);
  EXPECT_EQ(t.commands(0), (Words{"gcc", "-c", "-fvisibility=hidden", "-x", "c", kCovmapSource, "-o", kCovmapObject}));
  EXPECT_EQ(t.commands(1), (Words{"gcc", kCovmapObject, "a.o", "-Llib", "-lb", "-lm", kRuntime, "-o", "prog"}));

  // `B.cwm` sorts before `a.cwm`; a.cwm, found twice, counts once.
  const std::string covmap = t.files.content(kCovmapSource).value_or("");
  EXPECT_NE(covmap.find("char RTIL_mmp_name[] = \"/cwd/prog.mmp\";\n"
                        "unsigned int RTIL_num_elements = 12;\n"
                        "unsigned int RTIL_mcc_table_size = 8;\n"
                        "int RTIL_boot = 1;\n"
                        "char RTIL_res_filename[] = \"prog.cvr\";\n"),
            std::string::npos)
      << covmap;
  EXPECT_NE(covmap.find("\nint cov0b = 0;\nint cov0a = 5;\n\n"), std::string::npos) << covmap;
  EXPECT_NE(covmap.find("unsigned int RTIL_build_time = 1700000000;\n"), std::string::npos);

  EXPECT_EQ(t.files.content("/cwd/prog.mmp"),
            "MMPCovRes 0 4 1700000000\n/m/B.cwm 5\n/m/a.cwm 7\n"
            "@@@MAPSEPARATOR@@@\n" +
                map_text("B.c", "cov0b", kCrcB, 5, 4) + "@@@MAPSEPARATOR@@@\n" +
                map_text("a.c", "cov0a", kCrcA, 7, 3));
  // The offset module and its object are temporary.
  EXPECT_EQ(t.temp_files.files(), (Words{kCovmapSource, kCovmapObject}));
  EXPECT_EQ(t.temp_files.directories(), (Words{".spanrun.42"}));
  EXPECT_TRUE(t.printed("spanrun: Linking instrumented executable\n"
                        "spanrun: Generating offset module and master map file\n"
                        "spanrun: Using `/cwd/prog.mmp' as master map filename\n"));
}

TEST(LinkTest, SourcesCompiledHereComeFirstAndAreScanned) {
  Link t;
  t.source("main.c");
  ASSERT_TRUE(t.run({"gcc", "-O2", "-m32", "main.c", "a.o", "-o", "bin/prog.1"})) << t.error();
  ASSERT_EQ(t.runs.size(), 5u);
  // The object goes to the run's own directory and away at the end, as
  // the compiler's own one-step build leaves none.
  EXPECT_EQ(t.commands(2), (Words{"gcc", "-c", "-O2", "-m32", "-x", "cpp-output", "/cwd/main.instr.i", "-o",
                                  ".spanrun.42/main.o"}));
  // The offset module is compiled for the same target (-m32).
  EXPECT_EQ(t.commands(3), (Words{"gcc", "-c", "-m32", "-fvisibility=hidden", "-x", "c", kCovmapSource, "-o", kCovmapObject}));
  EXPECT_EQ(t.commands(4),
            (Words{"gcc", ".spanrun.42/main.o", kCovmapObject, "-O2", "-m32", "a.o", kRuntime, "-o", "bin/prog.1"}));
  EXPECT_EQ(t.runs[4].temporary, (Words{".spanrun.42/main.o", kCovmapSource, kCovmapObject}));
  const std::string master = t.files.content("/cwd/bin/prog.1.mmp").value_or("");
  EXPECT_EQ(master.substr(0, master.find("@@@")), "MMPCovRes 0 4 1700000000\n/cwd/main.cwm 7\n/m/a.cwm 7\n");
  EXPECT_NE(t.files.content(kCovmapSource)->find("int cov033a1b2c4main_c = 0;\nint cov0a = 7;\n"),
            std::string::npos);
}

TEST(LinkTest, NothingInstrumentedLinksPlainly) {
  GccBuild t;
  t.files.add("x.o", "\x7f" "ELF plain object");
  ASSERT_TRUE(t.run({"gcc", "x.o", "-lm"})) << t.error();
  ASSERT_EQ(t.runs.size(), 1u);
  EXPECT_EQ(t.commands(0), (Words{"gcc", "x.o", "-lm", "-o", "a.out"}));
  EXPECT_TRUE(t.printed("spanrun: Using `a.out' as the output executable\n"));
  EXPECT_FALSE(t.files.exists("/cwd/a.out.mmp"));
  EXPECT_FALSE(t.files.exists(kCovmapSource));
}

TEST(LinkTest, ModuleChecksAgainstTheMap) {
  struct Case {
    std::string map;  // a.cwm's text; empty: no map file
    std::string error;
  };
  const Case cases[] = {
      {map_text("a.c", "cov0a", "11111111 22222222 33333334", 7),
       "Object/Library file 'a.o' does not match map file '/m/a.cwm' (CRC mismatch)"},
      {map_text("a.c", "cov0a", kCrcA, 8),
       "Object/Library file 'a.o' does not match map file '/m/a.cwm' (number of locations mismatch)"},
      {"", "Couldn't read map file '/m/a.cwm'"},
      // The string carries the count's low 28 bits.
      {map_text("a.c", "cov0a", kCrcA, (1u << 28) + 7), ""},
  };
  for (const Case& c : cases) {
    Link t;
    if (c.map.empty())
      t.files.remove("/m/a.cwm");
    else
      t.files.add("/m/a.cwm", c.map);
    EXPECT_EQ(t.run({"gcc", "-o", "prog", "a.o"}), c.error.empty());
    EXPECT_EQ(t.error(), c.error);
    EXPECT_EQ(t.runs.size(), c.error.empty() ? 2u : 0u) << "a failing check stops before any link";
  }
}

// libtool's check of its nm pipe renames conftest.o and links it with a new
// compile of conftest.c, which wrote the same map again: the older module,
// after the one its map now describes, is left out with a warning.
TEST(LinkTest, OlderCompileOfAModuleAfterTheCurrentOneIsLeftOut) {
  Link t;
  t.files.add("old.o", object_text("/m/a.cwm", kCrcB, 7));
  ASSERT_TRUE(t.run({"gcc", "-o", "prog", "a.o", "old.o"})) << t.error();
  EXPECT_TRUE(t.printed("spanrun warning: Object/Library file 'old.o' does not match map file '/m/a.cwm' (CRC "
                        "mismatch): an older compile of `/m/a.cwm', left out\n"));
  const std::string master = t.files.content("/cwd/prog.mmp").value_or("");
  const std::size_t listed = master.find("\n/m/a.cwm 7\n");
  ASSERT_NE(listed, std::string::npos) << master;
  EXPECT_EQ(master.find("\n/m/a.cwm 7\n", listed + 1), std::string::npos) << "listed once: " << master;
  // Before it, with no module for that map yet, it is an error as ever.
  Link u;
  u.files.add("old.o", object_text("/m/a.cwm", kCrcB, 7));
  EXPECT_FALSE(u.run({"gcc", "-o", "prog", "old.o", "a.o"}));
  EXPECT_EQ(u.error(), "Object/Library file 'old.o' does not match map file '/m/a.cwm' (CRC mismatch)");
}

TEST(LinkTest, MissingLinkFileWarnsThenFailsToOpen) {
  GccBuild t;
  EXPECT_FALSE(t.run({"gcc", "-o", "prog", "gone.o"}));
  EXPECT_TRUE(t.printed("spanrun warning: Can't locate object or library `gone.o'\n"));
  EXPECT_EQ(t.error(), "Couldn't open 'gone.o': No such file or directory");
}

TEST(LinkTest, ExistingMasterMapIsKeptUnderItsTimeStamp) {
  struct Case {
    std::string old_text;
    std::string error;
  };
  const Case cases[] = {
      {"MMPCovRes 0 4 1699999999\n/m/x.cwm 3\n", ""},
      {"garbage line\n", "Couldn't extract timestamp from master map file '/cwd/prog.mmp'"},
      {"", "Couldn't read line from master map file '/cwd/prog.mmp'"},
  };
  for (const Case& c : cases) {
    Link t;
    t.files.add("/cwd/prog.mmp", c.old_text);
    EXPECT_EQ(t.run({"gcc", "-o", "prog", "a.o"}), c.error.empty());
    EXPECT_EQ(t.error(), c.error);
    if (c.error.empty()) {
      EXPECT_EQ(t.files.content("/cwd/prog.1699999999"), c.old_text);
      EXPECT_EQ(t.files.content("/cwd/prog.mmp")->substr(0, 25), "MMPCovRes 0 4 1700000000\n");
    }
  }
}

TEST(LinkTest, BackslashesAreDoubledOnlyInTheOffsetModulesLiterals) {
  GccBuild t;
  t.files.add("a.o", object_text("C:\\m\\a.cwm", kCrcA, 7));
  t.files.add("C:\\m\\a.cwm", map_text("a.c", "cov0a", kCrcA, 7));
  ASSERT_TRUE(t.run({"gcc", "-o", "out\\prog", "a.o"})) << t.error();
  const std::string covmap = t.files.content(kCovmapSource).value_or("");
  EXPECT_NE(covmap.find("char RTIL_mmp_name[] = \"/cwd/out\\\\prog.mmp\";\n"), std::string::npos) << covmap;
  EXPECT_NE(covmap.find("char RTIL_res_filename[] = \"prog.cvr\";\n"), std::string::npos) << covmap;
  const std::string master = t.files.content("/cwd/out\\prog.mmp").value_or("");
  EXPECT_EQ(master.substr(0, master.find("@@@")), "MMPCovRes 0 4 1700000000\nC:\\m\\a.cwm 7\n");
}

TEST(LinkTest, NoLocationsStillDeclaresTablesOfOne) {
  GccBuild t;
  t.files.add("e.o", object_text("/m/e.cwm", kCrcA, 0));
  t.files.add("/m/e.cwm", map_text("e.c", "cov0e", kCrcA, 0));
  ASSERT_TRUE(t.run({"gcc", "-o", "prog", "e.o"})) << t.error();
  const std::string covmap = t.files.content(kCovmapSource).value_or("");
  EXPECT_NE(covmap.find("unsigned int RTIL_num_elements = 1;\nunsigned int RTIL_mcc_table_size = 1;\n"),
            std::string::npos)
      << covmap;
}

TEST(LinkTest, SharedLibraryGetsItsOwnMasterMapAndSkipsLinkedLibraries) {
  Link t;
  // A shared library linked through the driver carries its own offset
  // module: its modules are not the program's.
  t.files.add("libother.so", object_text("/m/other.cwm", kCrcB, 9) + "@(//)CovInstr 11/14/23");
  t.state.rtil_start = false;
  t.state.rtil_vulture = false;
  ASSERT_TRUE(t.run({"gcc", "-shared", "-o", "libx.so", "a.o", "libother.so"})) << t.error();
  EXPECT_EQ(t.commands(1), (Words{"gcc", kCovmapObject, "-shared", "a.o", "libother.so", kRuntime, "-o", "libx.so"}));
  ASSERT_TRUE(t.files.exists("/cwd/libx.so_dll.mmp"));
  const std::string covmap = t.files.content(kCovmapSource).value_or("");
  EXPECT_NE(covmap.find("int RTIL_boot = 0;\nchar RTIL_res_filename[] = \"libx.so_dll.cvr\";\n"), std::string::npos)
      << covmap;
  EXPECT_NE(covmap.find("int RTIL_use_vulture = 0;\n"), std::string::npos);
  EXPECT_EQ(covmap.find("other"), std::string::npos);
}

// -l takes a shared library before an archive in the same directory, as
// the linker does, unless the link is static or -Wl,-Bstatic is in force at
// that -l: the modules of an archive the linker does not use are not the
// program's.
TEST(LinkTest, LibraryReferencePrefersTheSharedLibrary) {
  struct Case {
    Words before, after;
    bool archive;
  };
  const Case cases[] = {
      {{}, {}, false},
      {{}, {"-static"}, true},
      {{"-Wl,-Bstatic"}, {}, true},
      {{"-Wl,-Bstatic", "-Wl,-Bdynamic"}, {}, false},
      {{"-Wl,-dn"}, {"-Wl,-Bdynamic"}, true},
      {{}, {"-Wl,-Bstatic", "-lc"}, false},
  };
  for (const Case& c : cases) {
    Link t;
    t.files.add("lib/libb.so", object_text("/m/B.cwm", kCrcB, 5) + "@(//)CovInstr 11/14/23");
    Words command = {"gcc", "-o", "prog", "a.o", "-Llib"};
    command.insert(command.end(), c.before.begin(), c.before.end());
    command.push_back("-lb");
    command.insert(command.end(), c.after.begin(), c.after.end());
    ASSERT_TRUE(t.run(command)) << t.error();
    const std::string master = t.files.content("/cwd/prog.mmp").value_or("");
    EXPECT_EQ(master.find("/m/B.cwm") != std::string::npos, c.archive) << master;
    EXPECT_TRUE(t.printed(c.archive ? "spanrun: Using `lib/libb.a' as -lb\n" : "spanrun: Using `lib/libb.so' as -lb\n"))
        << ::testing::PrintToString(command);
  }
}

TEST(LinkTest, OffsetModuleCompilerAndItsOptions) {
  Link t;
  t.state.covmap_cc = "clang";
  t.state.covmap_opts = "-O2  -fPIC";
  ASSERT_TRUE(t.run({"gcc", "-o", "prog", "a.o"})) << t.error();
  EXPECT_EQ(t.commands(0), (Words{"clang", "-c", "-fvisibility=hidden", "-O2", "-fPIC", "-x", "c", kCovmapSource, "-o",
                                  kCovmapObject}));
}

TEST(LinkTest, FailingCompilesAndLinks) {
  {
    Link t;
    t.exit_codes["gcc"] = 1;
    EXPECT_FALSE(t.run({"gcc", "-o", "prog", "a.o"}));
    EXPECT_EQ(t.error(), "Internal error: couldn't compile offset module: Command exited with code 1");
  }
  {
    Link t;
    t.exit_codes["ld-fails"] = 1;
    t.state.covmap_cc = "gcc";
    // The tool word is what the link runs.
    t.runner.behaviour = [&t](const testing::FakeRunner::Call& call) {
      t.runs.push_back({call.arguments, {}});
      return call.arguments.back() == "prog" ? 1 : 0;
    };
    EXPECT_FALSE(t.run({"gcc", "-o", "prog", "a.o"}));
    EXPECT_EQ(t.error(), "Link step failed: Command exited with code 1");
  }
}

}  // namespace
}  // namespace spanlight::driver

namespace spanlight::driver {
namespace {

// Microsoft's cl, classified and linked through its tool options file: the
// program is named after the first input, the master map's extension takes
// the place of ".exe", the offset module is the `win32-msvc` one.
TEST(LinkTest, ClNamesThingsAfterTheFirstInputAndWritesTheWin32OffsetModule) {
  GccBuild t("cl");
  t.files.add("first.obj", object_text("/m/a.cwm", kCrcA, 7));
  t.files.add("/m/a.cwm", map_text("a.c", "cov0a", kCrcA, 7, 3));
  // A library not found as named is looked for along the LIB directories.
  t.environment.variables["LIB"] = "/nothing;;/sdk/lib";
  t.files.add("/sdk/lib/kernel32.lib", "!<arch>\n");
  ASSERT_TRUE(t.run({"cl", "first.obj", "kernel32.lib"})) << t.error();
  EXPECT_TRUE(t.printed("spanrun: Using `first.exe' as the output executable\n"));
  EXPECT_TRUE(t.printed("spanrun: Using `/sdk/lib/kernel32.lib' as complete path for `kernel32.lib'\n"));
  ASSERT_EQ(t.runs.size(), 2u);
  EXPECT_EQ(t.commands(0), (Words{"cl", "/nologo", "/c", kCovmapSource, "/Fo.spanrun.42/_covmap.obj"}));
  EXPECT_EQ(t.commands(1), (Words{"cl", "/nologo", "/Fefirst.exe", ".spanrun.42/_covmap.obj", "/home/sp/lib/spanrun.lib",
                                  "first.obj", "kernel32.lib"}));
  ASSERT_TRUE(t.files.exists("/cwd/first.mmp"));
  const std::string covmap = t.files.content(kCovmapSource).value_or("");
  EXPECT_NE(covmap.find("#include <windows.h>\n"), std::string::npos);
  EXPECT_NE(covmap.find("CRITICAL_SECTION RTIL_mutexes[7];\n"), std::string::npos);

  GccBuild dll("cl");
  dll.files.add("first.obj", object_text("/m/a.cwm", kCrcA, 7));
  dll.files.add("/m/a.cwm", map_text("a.c", "cov0a", kCrcA, 7, 3));
  ASSERT_TRUE(dll.run({"cl", "/LD", "first.obj"})) << dll.error();
  EXPECT_TRUE(dll.files.exists("/cwd/first_dll.mmp"));
  EXPECT_NE(dll.files.content(kCovmapSource)->find("char RTIL_res_filename[] = \"first_dll.cvr\";\n"),
            std::string::npos);
}

}  // namespace
}  // namespace spanlight::driver
