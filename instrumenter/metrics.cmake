# Static metrics: the model, its texts in module maps and the HTML class
# page (spanlight_metrics, which the report generator and the browser link
# too), and the walk that counts them over instcc's tree.
add_library(spanlight_metrics STATIC
  ${CMAKE_CURRENT_LIST_DIR}/metrics_model.cpp
  ${CMAKE_CURRENT_LIST_DIR}/metrics_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/metrics_map.cpp
  ${CMAKE_CURRENT_LIST_DIR}/html_report.cpp
)
target_include_directories(spanlight_metrics PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(spanlight_metrics PUBLIC spanlight_mapfile spanlight_support PRIVATE spanlight_warnings)

# The run writes the metrics into the map and the page next to it.
if(TARGET spanlight_instcc_run)
  target_link_libraries(spanlight_instcc_run PUBLIC spanlight_metrics)
endif()

# The walk reads the tree, so it lives with the front end.
if(TARGET spanlight_frontend)
  target_sources(spanlight_frontend PRIVATE ${CMAKE_CURRENT_LIST_DIR}/metrics_walk.cpp)
  target_link_libraries(spanlight_frontend PUBLIC spanlight_metrics)
endif()
