# The run around instcc's front end: the module map library (file table,
# writer, reader) that the driver and the report generator link too, the
# options/configurations/run library and the instcc program itself.
set(_mapfile_sources module_map.cpp)
foreach(f map_writer.cpp map_reader.cpp)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    list(APPEND _mapfile_sources ${f})
  endif()
endforeach()
add_library(spanlight_mapfile STATIC ${_mapfile_sources})
target_include_directories(spanlight_mapfile PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(spanlight_mapfile PUBLIC spanlight_support PRIVATE spanlight_warnings)
