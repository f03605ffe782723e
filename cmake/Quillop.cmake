# What the sanitizer pass runs of each module.
include(${CMAKE_CURRENT_LIST_DIR}/SanitizedTests.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeaders.cmake)

# CI builds with debug information limited to line tables: a stack still names files and lines, and the
# compiler spends a fifth less time on the build.
option(QUILLOP_LINE_TABLES "Limit debug information to line tables" OFF)
if(QUILLOP_LINE_TABLES)
  foreach(language C CXX)
    string(REGEX REPLACE "(^| )-g( |$)" "\\1-g1\\2" CMAKE_${language}_FLAGS_RELWITHDEBINFO
                         "${CMAKE_${language}_FLAGS_RELWITHDEBINFO}")
  endforeach()
endif()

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
    quillop_qt_kind(kind ${ARG_DEPS})
    quillop_precompile(${name} ${kind})
  else()
    # A module whose first code has not landed yet still exists, so that its dependants can name it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# One test program per module, mirroring src/: every .cpp under tests/<Module>/. Each test case is its own
# CTest test, labelled with the module, and runs with a private HOME and XDG folders (see tests/support).
# APP is the kind of application object (core, gui, widgets, or x11 for windows on an X server of the
# program's own); LIBRARY the module under test when it is not <Module> itself; LABEL replaces the module's
# name as the label; SCREEN (WxH) the X server's size.
function(quillop_tests module)
  cmake_parse_arguments(ARG "" "APP;LIBRARY;LABEL;SCREEN" "DEPS" ${ARGN})
  if(NOT ARG_APP)
    set(ARG_APP core)
  endif()
  if(NOT ARG_LIBRARY)
    set(ARG_LIBRARY ${module})
  endif()
  if(NOT ARG_LABEL)
    set(ARG_LABEL ${module})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  # Under the sanitizers a module may run only the tests of its parsers (cmake/SanitizedTests.cmake).
  if(QUILLOP_SANITIZE AND DEFINED QUILLOP_SANITIZED_TESTS_${module})
    list(FILTER sources INCLUDE REGEX "\\.h$")
    foreach(name ${QUILLOP_SANITIZED_TESTS_${module}})
      if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${name})
        message(FATAL_ERROR "cmake/SanitizedTests.cmake names ${module}/${name}, which does not exist")
      endif()
      list(APPEND sources ${CMAKE_CURRENT_SOURCE_DIR}/${name})
    endforeach()
  endif()
  set(target ${module}Tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_LIBRARY} QuillopTestSupport_${ARG_APP} GTest::gtest GTest::gmock
                                          ${ARG_DEPS})
  target_compile_definitions(${target} PRIVATE QUILLOP_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  # Every test program links the widgets through the test support.
  quillop_precompile(${target} widgets ${QUILLOP_PCH_TESTS})
  # A case still running after its time-out is stopped; a little before that it prints its threads' stacks.
  set(timeout 180)
  math(EXPR hang "${timeout} - 20")
  set(environment "QT_QPA_PLATFORM=offscreen" "QUILLOP_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "QUILLOP_HANG_SECONDS=${hang}")
  if(ARG_SCREEN)
    list(APPEND environment "QUILLOP_X11_SCREEN=${ARG_SCREEN}")
  endif()
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${timeout} ENVIRONMENT "${environment}")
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
  quillop_qt_kind(kind ${module} ${ARG_DEPS})
  quillop_precompile(${module}Bench ${kind} <benchmark/benchmark.h>)
endfunction()
