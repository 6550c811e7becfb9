# One recipe for every module of the game and the engine.
#
#   pellimore_module(<folder> [DEPENDS <module folder>...] [LIBRARIES <outside target>...] [PROGRAMS])
#
# A module is a folder of the tree. It gets
# - a library, pellimore_<folder with / turned into _>, of the folder's .cpp files and its
#   subfolders' (a subfolder that is a module of its own is left to that module, and a
#   main.cpp belongs to a program, not to the library); a folder without sources gives a
#   header-only library; PROGRAMS gives none, for a folder of programs only;
# - one GoogleTest binary, <name>_tests, of every .cpp file under tests/<folder>, labelled
#   <name> for ctest -L;
# - the folders its code may include: its own and, through DEPENDS, every module it depends
#   on with everything those may include. A module may depend only on modules declared before
#   it, so the graph has no cycles. The tests of a module may include what the module may
#   include, plus tests/support and the test helpers (tests/<folder>) of those modules; so may
#   any module that depends on tests/support.
# The layering test checks every #include of the tree against this graph.
#
# A CMakeLists.txt in the folder, when there is one, adds what one call cannot (programs,
# generated files); it runs after every module's library exists.
#
# Declare every module first, then call pellimore_finish_modules() once.

function(pellimore_module folder)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "PROGRAMS" "" "DEPENDS;LIBRARIES")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "pellimore_module(${folder}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder})
    message(FATAL_ERROR "pellimore_module(${folder}): there is no folder ${folder}")
  endif()
  get_property(declared GLOBAL PROPERTY PELLIMORE_MODULES)
  if(folder IN_LIST declared)
    message(FATAL_ERROR "pellimore_module(${folder}): declared twice")
  endif()

  set(allowed ${folder})
  foreach(dep IN LISTS ARG_DEPENDS)
    if(NOT dep IN_LIST declared)
      message(FATAL_ERROR "pellimore_module(${folder}): '${dep}' is not a module declared before it "
                          "(a module depends only on lower ones)")
    endif()
    get_property(dep_allowed GLOBAL PROPERTY PELLIMORE_MODULE_ALLOWS_${dep})
    list(APPEND allowed ${dep_allowed})
  endforeach()
  list(REMOVE_DUPLICATES allowed)

  set_property(GLOBAL APPEND PROPERTY PELLIMORE_MODULES ${folder})
  set_property(GLOBAL PROPERTY PELLIMORE_MODULE_ALLOWS_${folder} ${allowed})
  set_property(GLOBAL PROPERTY PELLIMORE_MODULE_DEPENDS_${folder} ${ARG_DEPENDS})
  set_property(GLOBAL PROPERTY PELLIMORE_MODULE_LIBRARIES_${folder} ${ARG_LIBRARIES})
  set_property(GLOBAL PROPERTY PELLIMORE_MODULE_PROGRAMS_${folder} ${ARG_PROGRAMS})
endfunction()

# The library target of a module folder.
function(pellimore_module_target folder out)
  string(REPLACE "/" "_" name "${folder}")
  set(${out} pellimore_${name} PARENT_SCOPE)
endfunction()

# The .cpp files of a module (under <folder>) or of its tests (under tests/<folder>), without
# those that belong to another module inside it or to that module's tests.
function(pellimore_module_sources folder kind out)
  set(base ${folder})
  if(kind STREQUAL "TESTS")
    set(base tests/${folder})
  endif()
  file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${base}/*.cpp)
  get_property(modules GLOBAL PROPERTY PELLIMORE_MODULES)
  foreach(other IN LISTS modules)
    foreach(prefix "${folder}/" "tests/${folder}/")
      string(FIND "${other}" "${prefix}" at)
      if(at EQUAL 0)
        list(FILTER files EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${other}/")
        if(kind STREQUAL "TESTS")
          list(FILTER files EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/tests/${other}/")
        endif()
      endif()
    endforeach()
  endforeach()
  if(kind STREQUAL "LIBRARY")
    list(FILTER files EXCLUDE REGEX "/main\\.cpp$")
  endif()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(pellimore_finish_modules)
  get_property(modules GLOBAL PROPERTY PELLIMORE_MODULES)

  foreach(folder IN LISTS modules)
    pellimore_module_target(${folder} target)
    get_property(programs GLOBAL PROPERTY PELLIMORE_MODULE_PROGRAMS_${folder})
    if(programs)
      continue()
    endif()
    get_property(depends GLOBAL PROPERTY PELLIMORE_MODULE_DEPENDS_${folder})
    get_property(libraries GLOBAL PROPERTY PELLIMORE_MODULE_LIBRARIES_${folder})
    set(dep_targets)
    foreach(dep IN LISTS depends)
      pellimore_module_target(${dep} dep_target)
      list(APPEND dep_targets ${dep_target})
    endforeach()
    pellimore_module_sources(${folder} LIBRARY sources)
    if(sources)
      add_library(${target} STATIC ${sources})
      target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
      target_link_libraries(${target} PUBLIC ${dep_targets} ${libraries} PRIVATE pellimore_warnings)
    else()
      add_library(${target} INTERFACE)
      target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
      target_link_libraries(${target} INTERFACE ${dep_targets} ${libraries})
    endif()
  endforeach()

  foreach(folder IN LISTS modules)
    if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()

  if(PELLIMORE_TESTS)
    foreach(folder IN LISTS modules)
      pellimore_module_sources(${folder} TESTS sources)
      if(NOT sources)
        continue()
      endif()
      pellimore_module_target(${folder} target)
      string(REPLACE "/" "_" name "${folder}")
      add_executable(${name}_tests ${sources})
      target_link_libraries(${name}_tests PRIVATE ${target} pellimore_tests_support GTest::gtest_main pellimore_warnings)
      # Fixtures of their own under tests/support (tests/support/screens) are linked by the
      # test binaries whose sources or helper headers include them.
      file(GLOB_RECURSE helpers CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/${folder}/*.h)
      foreach(fixture IN LISTS modules)
        if(NOT fixture MATCHES "^tests/support/")
          continue()
        endif()
        foreach(source IN LISTS sources helpers)
          file(STRINGS ${source} uses REGEX "#[ \t]*include[ \t]*\"${fixture}/" LIMIT_COUNT 1)
          if(uses)
            pellimore_module_target(${fixture} fixture_target)
            target_link_libraries(${name}_tests PRIVATE ${fixture_target})
            break()
          endif()
        endforeach()
      endforeach()
      set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
      gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST
        PROPERTIES LABELS ${name} ENVIRONMENT "PELLIMORE_TEST_ARTIFACTS=${PROJECT_BINARY_DIR}/test-artifacts")
    endforeach()
    pellimore_write_module_graph(${PROJECT_BINARY_DIR}/module_graph.cmake)
    add_test(NAME layering
      COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DGRAPH=${PROJECT_BINARY_DIR}/module_graph.cmake
              -P ${PROJECT_SOURCE_DIR}/cmake/check_layering.cmake)
    add_test(NAME layering_check_catches_planted_includes
      COMMAND ${CMAKE_COMMAND} -DRECIPE=${PROJECT_SOURCE_DIR}/cmake/pellimore_module.cmake
              -DCHECKER=${PROJECT_SOURCE_DIR}/cmake/check_layering.cmake -DWORK=${PROJECT_BINARY_DIR}/layering-fixture
              -P ${PROJECT_SOURCE_DIR}/tests/cmake/check_layering_test.cmake)
    set_tests_properties(layering layering_check_catches_planted_includes PROPERTIES LABELS layering)
  endif()
endfunction()

# The graph, for the layering check: the modules and, per module, what it may include.
function(pellimore_write_module_graph file)
  get_property(modules GLOBAL PROPERTY PELLIMORE_MODULES)
  set(text "# Written by the build from the module declarations; read by check_layering.cmake.\n")
  string(APPEND text "set(PELLIMORE_MODULES \"${modules}\")\n")
  foreach(folder IN LISTS modules)
    get_property(allowed GLOBAL PROPERTY PELLIMORE_MODULE_ALLOWS_${folder})
    string(APPEND text "set(\"PELLIMORE_ALLOWS_${folder}\" \"${allowed}\")\n")
  endforeach()
  file(CONFIGURE OUTPUT ${file} CONTENT "${text}" @ONLY)
endfunction()
