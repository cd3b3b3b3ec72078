# instcc's front end: the flex scanner and bison grammar, generated into the
# build directory as a library of their own, and the tree, scopes and output
# walk around them.
# Bison reads grammar.y with its any-token rules written out from the
# %token declarations.
set(grammar_full ${CMAKE_CURRENT_BINARY_DIR}/grammar_full.y)
add_custom_command(OUTPUT ${grammar_full}
  COMMAND ${CMAKE_COMMAND} -DGRAMMAR_IN=${CMAKE_CURRENT_SOURCE_DIR}/grammar.y -DGRAMMAR_OUT=${grammar_full}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/grammar_tokens.cmake
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/grammar.y ${CMAKE_CURRENT_SOURCE_DIR}/grammar_tokens.cmake
  COMMENT "Writing the token lists of the grammar")
BISON_TARGET(spanlight_grammar ${grammar_full}
  ${CMAKE_CURRENT_BINARY_DIR}/grammar.cpp
  DEFINES_FILE ${CMAKE_CURRENT_BINARY_DIR}/grammar.hpp
  COMPILE_FLAGS "-Wall -Werror=conflicts-sr -Werror=conflicts-rr")
FLEX_TARGET(spanlight_lexer ${CMAKE_CURRENT_SOURCE_DIR}/lexer.l
  ${CMAKE_CURRENT_BINARY_DIR}/lexer.cpp)
ADD_FLEX_BISON_DEPENDENCY(spanlight_lexer spanlight_grammar)

# Generated code: its own (default) warnings.
add_library(spanlight_parser OBJECT ${BISON_spanlight_grammar_OUTPUTS} ${FLEX_spanlight_lexer_OUTPUTS})
target_include_directories(spanlight_parser PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR}
  ${PROJECT_SOURCE_DIR})
set_target_properties(spanlight_parser PROPERTIES POSITION_INDEPENDENT_CODE ON)

add_library(spanlight_frontend STATIC
  cpp_node.cpp
  decision_rules.cpp
  function_name.cpp
  keywords.cpp
  lexer_state.cpp
  name_table.cpp
  inline_probes.cpp
  output_probes.cpp
  output_walk.cpp
  parser.cpp
  scope.cpp
  class_prescan.cpp
  source_instrumenter.cpp
  truth_table.cpp
  $<TARGET_OBJECTS:spanlight_parser>
)
add_dependencies(spanlight_frontend spanlight_parser)
target_include_directories(spanlight_frontend PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
target_link_libraries(spanlight_frontend PUBLIC spanlight_mapfile spanlight_support PRIVATE spanlight_warnings)
