// The offset module's text for the `posix` and `win32-msvc` configurations.
#include "driver/offset_module.h"
#include "support/probe_data.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace spanlight::driver {
namespace {

const RtilConfig& posix_configuration() { return *find_rtil_config("posix"); }
const RtilConfig& win32_msvc_configuration() { return *find_rtil_config("win32-msvc"); }

class OffsetModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The identification line shows the build time as local time.
    setenv("TZ", "UTC", 1);
    tzset();
    input.build_time = 1700000000;
    input.master_map_path = "C:\\build\\\"prog\".mmp";
    input.results_file_name = "prog.cvr";
    input.settings.boot = 0;
    input.settings.use_vulture = 0;
    input.modules = {{"a.cwm", "cov0a", 5, 4}, {"B.cwm", "cov0b", 12, 8}, {"a.cwm", "cov0a", 5, 4}};
  }
  OffsetModuleInput input;
};

const char kHead[] =
    "/*\n"
    " * Coverage offset module\n"
    " * Written by Spanlight when the program was linked; do not edit.\n"
    " */\n"
    "\n";

TEST_F(OffsetModuleTest, PosixTextOrdersModulesByMapPathAndCountsEachOnce) {
  const std::string text = offset_module_text(posix_configuration(), input);
  const std::string expected =
            std::string(kHead) +
                "\n"
                "char RTIL_covmap_id[] = \"@(//)CovInstr 11/14/23 10:13:20 PM\";\n"
                "unsigned int RTIL_build_time = 1700000000;\n"
                "char RTIL_mmp_name[] = \"C:\\\\build\\\\\\\"prog\\\".mmp\";\n"
                "unsigned int RTIL_num_elements = 17;\n"
                "unsigned int RTIL_mcc_table_size = 13;\n"
                "int RTIL_boot = 0;\n"
                "char RTIL_res_filename[] = \"prog.cvr\";\n"
                "char RTIL_env_resdir[] = \"CW_RESDIR\";\n"
                "char RTIL_env_verbose[] = \"CW_VERBOSE\";\n"
                "char RTIL_env_home[] = \"CW_HOME\";\n"
                "int RTIL_trap_signals = 1;\n"
                "int RTIL_hook_at_exit = 1;\n"
                "int RTIL_use_vulture = 0;\n"
                "\n"
                "int cov0b = 0;\n"
                "int cov0a = 12;\n"
                "\n";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
}

// After the offset variables: the shared types, then every module's counter
// data, weakly, with its offset and location count, in offset order.
TEST_F(OffsetModuleTest, PosixTextListsEveryModulesDataForTheLibrary) {
  input.modules[0].original_checksum = 0xa1;
  input.modules[0].source_checksum = 0xa2;
  input.modules[2] = input.modules[0];
  input.modules[1].original_checksum = 0xb1;
  input.modules[1].source_checksum = 0xb2;
  const std::string text = offset_module_text(posix_configuration(), input);
  const std::size_t list = text.find("int cov0a = 12;\n\n") + 17;
  ASSERT_EQ(text.compare(list, probe_types_text().size(), probe_types_text()), 0) << text;
  EXPECT_EQ(text.substr(list + probe_types_text().size()),
            "extern const struct spanrun_module_data spanrun_cov0b_000000b1000000b2 "
            "__attribute__((weak, visibility(\"hidden\")));\n"
            "extern const struct spanrun_module_data spanrun_cov0a_000000a1000000a2 "
            "__attribute__((weak, visibility(\"hidden\")));\n"
            "__attribute__((visibility(\"hidden\"))) const struct spanrun_module_entry RTIL_module_data[] = {\n"
            "  {&spanrun_cov0b_000000b1000000b2, 0u, 12u},\n"
            "  {&spanrun_cov0a_000000a1000000a2, 12u, 5u},\n"
            "};\n"
            "__attribute__((visibility(\"hidden\"))) const unsigned int RTIL_module_count = 2;\n"
            "extern const char spanrun_lifecycle __attribute__((visibility(\"hidden\")));\n"
            "__attribute__((visibility(\"hidden\"))) const char *const RTIL_library = &spanrun_lifecycle;\n");
  EXPECT_EQ(offset_module_text(win32_msvc_configuration(), input).find("spanrun_module"), std::string::npos);
}

TEST_F(OffsetModuleTest, Win32TextHasItsPrologueAndMutexArrayButNoSignalSettings) {
  EXPECT_EQ(offset_module_text(win32_msvc_configuration(), input),
            std::string(kHead) +
                "#pragma comment( lib, \"kernel32\" )\n"
                "#pragma comment( lib, \"user32\" )\n"
                "#define WIN32_LEAN_AND_MEAN\n"
                "#include <windows.h>\n"
                "\n"
                "char RTIL_covmap_id[] = \"@(//)CovInstr 11/14/23 10:13:20 PM\";\n"
                "unsigned long RTIL_build_time = 1700000000;\n"
                "char RTIL_mmp_name[] = \"C:\\\\build\\\\\\\"prog\\\".mmp\";\n"
                "unsigned long RTIL_num_elements = 17;\n"
                "unsigned long RTIL_mcc_table_size = 13;\n"
                "int RTIL_boot = 0;\n"
                "char RTIL_res_filename[] = \"prog.cvr\";\n"
                "char RTIL_env_resdir[] = \"CW_RESDIR\";\n"
                "char RTIL_env_verbose[] = \"CW_VERBOSE\";\n"
                "char RTIL_env_home[] = \"CW_HOME\";\n"
                "int RTIL_use_vulture = 0;\n"
                "\n"
                "int cov0b = 0;\n"
                "int cov0a = 12;\n"
                "\n"
                "CRITICAL_SECTION RTIL_mutexes[17];\n");
}

TEST_F(OffsetModuleTest, NoLocationsStillDeclareOneElement) {
  input.modules = {{"z.cwm", "cov0z", 0, 0}};
  const std::string text = offset_module_text(posix_configuration(), input);
  EXPECT_NE(text.find("unsigned int RTIL_num_elements = 1;\n"), std::string::npos);
  EXPECT_NE(text.find("unsigned int RTIL_mcc_table_size = 1;\n"), std::string::npos);
  EXPECT_NE(text.find("int cov0z = 0;\n"), std::string::npos);
}

TEST_F(OffsetModuleTest, ResultTableMembersFollowTheSizeOfTheSizeType) {
  struct Case {
    int size_type_size;
    const char* members;
  };
  const Case cases[] = {
      {4, "  unsigned short type;\n  char hit_true;\n  char hit_false;\n"
          "  RTIL_size_type offset;\n  unsigned short cond_count;\n  unsigned short full_rows;\n"},
      {8, "  RTIL_size_type offset;\n  unsigned short cond_count;\n  unsigned short full_rows;\n"
          "  unsigned short type;\n  char hit_true;\n  char hit_false;\n"},
  };
  for (const Case& c : cases) {
    RtilConfig configuration = posix_configuration();
    configuration.result_table_declarations = true;
    configuration.module_data = false;
    configuration.size_type_size = c.size_type_size;
    const std::string text = offset_module_text(configuration, input);
    const std::string expected_tail =
        "int cov0a = 12;\n"
        "\n"
        "typedef unsigned int UInt32;\n"
        "typedef unsigned short UInt16;\n"
        "#ifndef RTIL_SIZE_TYPE_DEFINED\n"
        "#define RTIL_SIZE_TYPE_DEFINED\n"
        "typedef unsigned long RTIL_size_type;\n"
        "typedef long RTIL_ptrdiff_type;\n"
        "#endif\n"
        "\n"
        "struct ResultRecord\n{\n" +
        std::string(c.members) +
        "};\n"
        "\n"
        "struct ResultRecord RTIL_res_table[17];\n"
        "char RTIL_mcc_table_mem[13];\n"
        "\n";
    ASSERT_GE(text.size(), expected_tail.size());
    EXPECT_EQ(text.substr(text.size() - expected_tail.size()), expected_tail) << c.size_type_size;
  }
}

TEST(OffsetModuleOrder, PathsCompareByteByByte) {
  const auto ordered = ordered_modules({{"b.cwm", "v1", 1, 0},
                                        {"\xc3\xa4.cwm", "v2", 1, 0},
                                        {"B.cwm", "v3", 1, 0},
                                        {"a/b.cwm", "v4", 1, 0}});
  ASSERT_EQ(ordered.size(), 4u);
  EXPECT_EQ(ordered[0].offset_variable, "v3");
  EXPECT_EQ(ordered[1].offset_variable, "v4");
  EXPECT_EQ(ordered[2].offset_variable, "v1");
  EXPECT_EQ(ordered[3].offset_variable, "v2");
}

}  // namespace
}  // namespace spanlight::driver
