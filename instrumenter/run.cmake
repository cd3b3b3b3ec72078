# The run around instcc's front end: the module map library (file table,
# writer, reader) that the driver and the report generator link too, the
# options/configurations/run library and the instcc program itself.
add_library(spanlight_mapfile STATIC
  module_map.cpp
  map_writer.cpp
  map_reader.cpp
)
target_include_directories(spanlight_mapfile PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(spanlight_mapfile PUBLIC spanlight_support PRIVATE spanlight_warnings)

# Options, configurations and the run, with the parse behind a seam.
add_library(spanlight_instcc_run STATIC
  configurations.cpp
  options.cpp
  instcc_run.cpp
)
target_include_directories(spanlight_instcc_run PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(spanlight_instcc_run PUBLIC spanlight_mapfile spanlight_support PRIVATE spanlight_warnings)

# The program, once the front end's library exists.
if(TARGET spanlight_frontend)
  add_executable(instcc main.cpp)
  target_link_libraries(instcc PRIVATE spanlight_instcc_run spanlight_frontend spanlight_warnings)
  spanlight_home_program(instcc lib)
endif()
