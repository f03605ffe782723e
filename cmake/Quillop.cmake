# One library per module: every .cpp under src/<Module>/ belongs to it, so adding a file needs no edit here.
function(quillop_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;EXTRA;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  set(cpps ${sources})
  list(FILTER cpps INCLUDE REGEX "\\.cpp$")
  if(cpps)
    add_library(${name} STATIC ${sources} ${ARG_EXTRA})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # A module whose first code has not landed yet still exists, so that its dependants can name it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test program per module, mirroring src/: every .cpp under tests/<Module>/. Each test case is its own
# CTest test, labelled with the module, and runs with a private HOME and XDG folders (see tests/support).
function(quillop_tests module)
  cmake_parse_arguments(ARG "" "APP" "DEPS" ${ARGN})
  if(NOT ARG_APP)
    set(ARG_APP core)
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  set(target ${module}Tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${module} QuillopTestSupport_${ARG_APP} GTest::gtest GTest::gmock ${ARG_DEPS})
  target_compile_definitions(${target} PRIVATE QUILLOP_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${module} TIMEOUT 180
               ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUILLOP_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# One benchmark program per module: every .cpp under bench/<Module>/.
function(quillop_bench module)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${module}Bench ${sources})
  target_link_libraries(${module}Bench PRIVATE ${module} benchmark::benchmark_main ${ARG_DEPS})
endfunction()
