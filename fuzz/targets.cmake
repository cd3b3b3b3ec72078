# The fuzz targets: one program per reader of outside input. Included by
# fuzz/CMakeLists.txt (replay programs of the test suite) and by
# fuzz/libfuzzer/CMakeLists.txt (libFuzzer programs), each of which defines
# spanlight_fuzz_target(NAME SOURCE LIBRARY...) for its kind of program.
set(fuzz_dir ${CMAKE_CURRENT_LIST_DIR})
set(fuzz_data ${fuzz_dir}/data)

spanlight_fuzz_target(map_reader_fuzz ${fuzz_dir}/map_reader_fuzz.cpp spanlight_mapfile spanlight_support)
spanlight_fuzz_target(master_map_fuzz ${fuzz_dir}/master_map_fuzz.cpp spanlight_report)
spanlight_fuzz_target(results_fuzz ${fuzz_dir}/results_fuzz.cpp spanlight_report)
spanlight_fuzz_definitions(results_fuzz SPANLIGHT_FUZZ_MASTER_MAP="${fuzz_data}/results/calc.mmp")
spanlight_fuzz_target(java_results_fuzz ${fuzz_dir}/java_results_fuzz.cpp spanlight_report)
spanlight_fuzz_definitions(java_results_fuzz SPANLIGHT_FUZZ_JAVA_DIR="${fuzz_data}/java_results")
spanlight_fuzz_target(tool_options_fuzz ${fuzz_dir}/tool_options_fuzz.cpp spanlight_driver)
spanlight_fuzz_definitions(tool_options_fuzz SPANLIGHT_FUZZ_TOOL_OPTIONS_DIR="${fuzz_dir}/../tool-options")
spanlight_fuzz_target(filter_settings_fuzz ${fuzz_dir}/filter_settings_fuzz.cpp spanlight_support)
spanlight_fuzz_target(instcc_c_fuzz ${fuzz_dir}/instcc_fuzz.cpp spanlight_instcc_run spanlight_frontend spanlight_metrics spanlight_mapfile)
spanlight_fuzz_definitions(instcc_c_fuzz SPANLIGHT_FUZZ_CONFIGURATION="gcc12_c")
spanlight_fuzz_target(instcc_cxx_fuzz ${fuzz_dir}/instcc_fuzz.cpp spanlight_instcc_run spanlight_frontend spanlight_metrics spanlight_mapfile)
spanlight_fuzz_definitions(instcc_cxx_fuzz SPANLIGHT_FUZZ_CONFIGURATION="gcc12_c++")
