# vexa_add_program(name)
# A program folder: every source but main.cpp goes into the library
# <name>_lib (what the tests link); main.cpp makes the executable <name>,
# which carries the family's version stamp.
function(vexa_add_program name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  add_library(${name}_lib STATIC ${sources})
  target_include_directories(${name}_lib PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_lib PUBLIC vexa_shared)
  add_executable(${name} ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(${name} PRIVATE ${name}_lib)
  vexa_version_stamp(${name})
endfunction()

# vexa_add_program_tests(name): tests/<name>/*_test.cpp against <name>_lib.
function(vexa_add_program_tests name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  vexa_add_tests(${name}_tests ${sources} LIBS ${name}_lib)
endfunction()
