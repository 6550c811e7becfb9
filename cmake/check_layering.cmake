# The layering check: every #include of the tree must name a folder that the including file's
# module may include.
#
#   cmake -DROOT=<source tree> -DGRAPH=<module_graph.cmake> -P check_layering.cmake
#
# GRAPH sets PELLIMORE_MODULES (the module folders) and, per module, PELLIMORE_ALLOWS_<folder>
# (the module folders its code may include: its own and all it depends on, directly or not);
# the build writes it from the pellimore_module() declarations.
#
# A file belongs to the module whose folder holds it (the innermost one); a file under
# tests/<folder> that belongs to no module of its own is a test of the module <folder>. The
# tests of a module may include what the module may include, plus tests/support and the tests/
# helpers of the modules the module may include; so may a module that may include
# tests/support. A file outside every module is an error: it would escape the check.
#
# An include is the project's when it names a file of the tree: "..." relative to the
# including file or to the root, <...> relative to the root. Quoted names that start with a
# top-level folder of the tree count even when the file is missing. Other includes are the
# system's and are not checked.
#
# Prints one line per violation and fails when there is any.

cmake_minimum_required(VERSION 3.25)

if(NOT ROOT OR NOT GRAPH)
  message(FATAL_ERROR "usage: cmake -DROOT=<tree> -DGRAPH=<module_graph.cmake> -P check_layering.cmake")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
include("${GRAPH}")

# The module of a root-relative path, innermost first; "" when none.
function(module_of path out)
  set(best "")
  string(LENGTH "" best_length)
  foreach(module IN LISTS PELLIMORE_MODULES)
    string(FIND "${path}" "${module}/" at)
    string(LENGTH "${module}" length)
    if(at EQUAL 0 AND length GREATER best_length)
      set(best "${module}")
      set(best_length ${length})
    endif()
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

# The unit a path belongs to: a module folder, "tests/<module>" for the tests of a module, or
# "" when none.
function(unit_of path out)
  module_of("${path}" module)
  if(module STREQUAL "" AND path MATCHES "^tests/(.*)$")
    module_of("${CMAKE_MATCH_1}" tested)
    if(NOT tested STREQUAL "")
      set(module "tests/${tested}")
    endif()
  endif()
  set(${out} "${module}" PARENT_SCOPE)
endfunction()

# What the code of a unit may include: module folders and tests/<module> helper folders.
function(allowed_of unit out)
  set(test_code FALSE)
  if(unit MATCHES "^tests/(.*)$" AND NOT unit IN_LIST PELLIMORE_MODULES)
    set(base "${CMAKE_MATCH_1}")
    set(test_code TRUE)
  else()
    set(base "${unit}")
  endif()
  set(allowed ${PELLIMORE_ALLOWS_${base}})
  if("tests/support" IN_LIST allowed)
    set(test_code TRUE)
  endif()
  if(test_code)
    foreach(module IN LISTS PELLIMORE_ALLOWS_${base})
      list(APPEND allowed "tests/${module}")
    endforeach()
    foreach(module IN LISTS PELLIMORE_MODULES)
      if(module STREQUAL "tests/support" OR module MATCHES "^tests/support/")
        list(APPEND allowed "${module}")
      endif()
    endforeach()
  endif()
  list(REMOVE_DUPLICATES allowed)
  set(${out} "${allowed}" PARENT_SCOPE)
endfunction()

# The top-level folders of the tree, to tell its quoted includes from the system's.
file(GLOB top_entries RELATIVE "${ROOT}" LIST_DIRECTORIES true "${ROOT}/*")
set(top_folders)
foreach(entry IN LISTS top_entries)
  if(IS_DIRECTORY "${ROOT}/${entry}" AND NOT entry MATCHES "^(\\.|build)")
    list(APPEND top_folders "${entry}")
  endif()
endforeach()

set(patterns)
foreach(folder IN LISTS top_folders)
  foreach(extension h hh hpp hxx inl ipp c cc cpp cxx)
    list(APPEND patterns "${ROOT}/${folder}/*.${extension}")
  endforeach()
endforeach()
set(files)
if(patterns)
  file(GLOB_RECURSE files RELATIVE "${ROOT}" ${patterns})
endif()
list(SORT files)

set(violations 0)
set(offenders)
foreach(file IN LISTS files)
  unit_of("${file}" unit)
  if(unit STREQUAL "")
    message("${file}: belongs to no module (declare one with pellimore_module, or move the file)")
    math(EXPR violations "${violations} + 1")
    continue()
  endif()
  allowed_of("${unit}" allowed)
  get_filename_component(file_dir "${file}" DIRECTORY)

  file(STRINGS "${ROOT}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"])([^>\"]+)[>\"]")
      continue()
    endif()
    set(quote "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    set(target "")
    if(quote STREQUAL "\"" AND EXISTS "${ROOT}/${file_dir}/${name}")
      get_filename_component(resolved "${ROOT}/${file_dir}/${name}" ABSOLUTE)
      file(RELATIVE_PATH target "${ROOT}" "${resolved}")
    elseif(EXISTS "${ROOT}/${name}")
      get_filename_component(resolved "${ROOT}/${name}" ABSOLUTE)
      file(RELATIVE_PATH target "${ROOT}" "${resolved}")
    elseif(quote STREQUAL "\"" AND name MATCHES "^([^/]+)/")
      if(CMAKE_MATCH_1 IN_LIST top_folders)
        set(target "${name}")
      endif()
    endif()
    if(target STREQUAL "" OR target MATCHES "^\\.\\./")
      continue()
    endif()

    unit_of("${target}" target_unit)
    if(target_unit STREQUAL "")
      message("${file}: includes \"${name}\", which belongs to no module")
      math(EXPR violations "${violations} + 1")
    elseif(NOT target_unit IN_LIST allowed)
      message("${file}: includes \"${name}\" of ${target_unit}, which ${unit} may not include")
      math(EXPR violations "${violations} + 1")
      list(APPEND offenders "${unit}")
    endif()
  endforeach()
endforeach()

list(LENGTH files checked)
if(offenders)
  list(REMOVE_DUPLICATES offenders)
  foreach(unit IN LISTS offenders)
    allowed_of("${unit}" allowed)
    string(REPLACE ";" ", " allowed_text "${allowed}")
    message("  ${unit} may include: ${allowed_text}")
  endforeach()
endif()
if(violations GREATER 0)
  message(FATAL_ERROR "layering: ${violations} include(s) break the module graph (${checked} files checked)")
endif()
message("layering: ${checked} files follow the module graph")
