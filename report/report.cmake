# spreport: the results model and its loaders (spanlight_report, which the
# tests link directly), the report printer and the program.
add_library(spanlight_report STATIC
  ${CMAKE_CURRENT_LIST_DIR}/results_tree.cpp
  ${CMAKE_CURRENT_LIST_DIR}/results_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/model_builder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/metrics_records.cpp
  ${CMAKE_CURRENT_LIST_DIR}/observations.cpp
  ${CMAKE_CURRENT_LIST_DIR}/master_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/results_kind.cpp
  ${CMAKE_CURRENT_LIST_DIR}/results_loader.cpp
  ${CMAKE_CURRENT_LIST_DIR}/java_results.cpp
  ${CMAKE_CURRENT_LIST_DIR}/command_line.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cells.cpp
  ${CMAKE_CURRENT_LIST_DIR}/child_order.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_printer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/coverage_figure.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/export_files.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lcov_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cobertura_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/json_export.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_pages.cpp
  ${CMAKE_CURRENT_LIST_DIR}/exports.cpp
  ${CMAKE_CURRENT_LIST_DIR}/spreport_run.cpp
)
target_include_directories(spanlight_report PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(spanlight_report PUBLIC spanlight_results spanlight_metrics spanlight_mapfile spanlight_support
  PRIVATE spanlight_warnings nlohmann_json::nlohmann_json)

add_executable(spreport ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
target_link_libraries(spreport PRIVATE spanlight_report spanlight_warnings)
spanlight_home_program(spreport bin)
