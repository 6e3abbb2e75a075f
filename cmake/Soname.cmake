# corvane_soname(VAR TARGET): the soname of the shared library that the imported pkg-config
# TARGET links to, for a library that the code opens by name when it first needs it instead of
# linking it (platform/media/LateLibrary.h).
function(corvane_soname var target)
  get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
  foreach(library IN LISTS libraries)
    if(library MATCHES "\\.so$" AND EXISTS "${library}")
      execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${library}" OUTPUT_VARIABLE headers RESULT_VARIABLE failed
        ERROR_QUIET)
      if(NOT failed AND headers MATCHES "SONAME +([^ \n]+)")
        set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "No soname found for ${target} in: ${libraries}")
endfunction()
