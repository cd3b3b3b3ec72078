# spanlight_embed_files(OUT_VAR NAME FILE...): generates NAME.cpp/NAME.h that
# hold each FILE's bytes as a std::string_view, so that a program serves its
# page without files beside it. The files are read again whenever they change.
function(spanlight_embed_files out_var name)
  set(output_cpp ${CMAKE_CURRENT_BINARY_DIR}/${name}.cpp)
  set(output_h ${CMAKE_CURRENT_BINARY_DIR}/${name}.h)
  set(inputs)
  foreach(file ${ARGN})
    list(APPEND inputs ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_custom_command(
    OUTPUT ${output_cpp} ${output_h}
    COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DOUTPUT_CPP=${output_cpp} -DOUTPUT_H=${output_h}
            "-DINPUTS=${inputs}" -P ${SPANLIGHT_CMAKE_DIR}/embed_files_run.cmake
    DEPENDS ${inputs} ${SPANLIGHT_CMAKE_DIR}/embed_files_run.cmake
    COMMENT "Embedding ${name}")
  set(${out_var} ${output_cpp} ${output_h} PARENT_SCOPE)
endfunction()
