# vexa_add_program(name SOURCES file...)
# A program folder: the listed files (every source but main.cpp) make the
# library <name>_lib that the tests link; main.cpp makes the executable
# <name>, which carries the family's version stamp.
function(vexa_add_program name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "vexa_add_program(${name}): list the program's files after SOURCES")
  endif()
  add_library(${name}_lib STATIC ${ARG_SOURCES})
  target_include_directories(${name}_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_lib PUBLIC vexa_shared)
  add_executable(${name} main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_lib)
  vexa_version_stamp(${name})
endfunction()

# vexa_add_program_tests(name SOURCES file...): the listed test files of
# tests/<name> against <name>_lib, as the target <name>_tests.
function(vexa_add_program_tests name)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "vexa_add_program_tests(${name}): list the test files after SOURCES")
  endif()
  vexa_add_tests(${name}_tests ${ARG_SOURCES} LIBS ${name}_lib)
endfunction()
