# corvane_embed_resources(TARGET OUTPUT NAME=FILE ...)
# Writes a C++ source that builds the named files into the executable as resources, and adds
# it to TARGET. The source is rewritten only when a resource's bytes changed, so an unchanged
# picture or layout never rebuilds anything.
function(corvane_embed_resources target output)
  set(pairs)
  set(depends)
  foreach(item ${ARGN})
    string(REPLACE "=" ";" parts "${item}")
    list(GET parts 1 file)
    get_filename_component(file "${file}" ABSOLUTE)
    list(APPEND pairs "${parts}")
    list(APPEND depends "${file}")
  endforeach()
  string(REPLACE ";" "|" encoded "${ARGN}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} "-DRESOURCES=${encoded}" -DBASE=${CMAKE_CURRENT_SOURCE_DIR}
            -P ${PROJECT_SOURCE_DIR}/cmake/WriteResourceBundle.cmake
    DEPENDS ${depends} ${PROJECT_SOURCE_DIR}/cmake/WriteResourceBundle.cmake
    COMMENT "Embedding resources into ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
