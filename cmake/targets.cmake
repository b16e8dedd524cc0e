# add_module(NAME [SOURCES pattern...] [EXCEPT file...] [USES library...])
# A library of the current folder's sources, or of those that SOURCES names.
function(add_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;EXCEPT;USES")
  if(NOT arg_SOURCES)
    set(arg_SOURCES *.cpp)
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${arg_SOURCES})
  foreach(file IN LISTS arg_EXCEPT)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${file})
  endforeach()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC ${arg_USES})
endfunction()

add_custom_target(programs)

# add_program(NAME library...)
# The program bin/NAME, made of the sources in the folder NAME.
function(add_program name)
  file(GLOB sources CONFIGURE_DEPENDS ${name}/*.cpp)
  if(CMAKE_BUILD_TYPE STREQUAL "Fuzz")
    # The fuzzer holds all programs in one process.
    add_library(${name} STATIC ${sources})
    target_compile_definitions(${name} PRIVATE main=${name}_main)
  else()
    add_executable(${name} ${sources})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
    install(TARGETS ${name})
  endif()
  target_link_libraries(${name} PRIVATE ${ARGN})
  add_dependencies(programs ${name})
  set_property(GLOBAL APPEND PROPERTY FERNOKS_PROGRAMS ${name})
endfunction()

# Loading the shared C++ library takes longer than listing a small file, so the programs of a frame that
# needs no other library are linked statically.
function(link_users_statically library)
  if(FERNOKS_CAN_LINK_STATICALLY)
    target_link_options(${library} INTERFACE -static)
  endif()
endfunction()
