# The layering check on a small tree of its own: the clean tree passes, and each planted
# include that breaks the graph fails with a line naming the file and the include.
#
#   cmake -DRECIPE=<pellimore_module.cmake> -DCHECKER=<check_layering.cmake> -DWORK=<scratch folder>
#         -P check_layering_test.cmake

cmake_minimum_required(VERSION 3.25)
if(NOT RECIPE OR NOT CHECKER OR NOT WORK)
  message(FATAL_ERROR "usage: cmake -DRECIPE=... -DCHECKER=... -DWORK=... -P check_layering_test.cmake")
endif()

set(tree "${WORK}/tree")
set(graph "${WORK}/module_graph.cmake")

# engine/core <- engine/render <- app <- game; the test world over engine/core.
function(write_clean_tree)
  file(REMOVE_RECURSE "${tree}")
  file(WRITE "${tree}/engine/core/object.h" "#pragma once\n")
  file(WRITE "${tree}/engine/render/sprite.h" "#pragma once\n#include \"engine/core/object.h\"\n")
  file(WRITE "${tree}/app/screen.h" "#pragma once\n#include <vector>\n#include \"engine/render/sprite.h\"\n")
  file(WRITE "${tree}/app/screen.cpp" "#include \"app/screen.h\"\n#include \"screen.h\"\n")
  file(WRITE "${tree}/game/game.h" "#pragma once\n")
  file(WRITE "${tree}/game/game.cpp" "#include \"game/game.h\"\n#include \"app/screen.h\"\n")
  file(WRITE "${tree}/tests/support/world.h" "#pragma once\n#include \"engine/core/object.h\"\n")
  file(WRITE "${tree}/tests/engine/render/sprite_fixture.h" "#pragma once\n#include \"engine/render/sprite.h\"\n")
  file(WRITE "${tree}/tests/app/screen_fixture.h" "#pragma once\n#include \"app/screen.h\"\n")
  file(WRITE "${tree}/tests/app/screen_test.cpp"
       "#include \"app/screen.h\"\n#include \"tests/app/screen_fixture.h\"\n"
       "#include \"tests/engine/render/sprite_fixture.h\"\n#include \"tests/support/world.h\"\n")
  # Not code, and in no module: not checked.
  file(WRITE "${tree}/content/README.md" "#include \"game/game.h\"\n")
endfunction()

# The graph, stated the way the build states it.
write_clean_tree()
set(PROJECT_SOURCE_DIR "${tree}")
include("${RECIPE}")
pellimore_module(engine/core)
pellimore_module(engine/render DEPENDS engine/core)
pellimore_module(app DEPENDS engine/render)
pellimore_module(game DEPENDS app)
pellimore_module(tests/support DEPENDS engine/core)
pellimore_write_module_graph("${graph}")

# Each case: name | file | line added to it ("" for none) | pass or fail | text the output holds.
set(cases
  "the clean tree|||pass|files follow the module graph"
  "a folder includes a module it depends on through another|app/screen.cpp|#include \"engine/core/object.h\"|pass|"
  "a planted include of a higher module|engine/core/object.h|#include \"app/screen.h\"|fail|engine/core/object.h: includes \"app/screen.h\" of app, which engine/core may not include"
  "a sideways include between unrelated modules|tests/support/world.h|#include \"engine/render/sprite.h\"|fail|tests/support/world.h: includes \"engine/render/sprite.h\" of engine/render"
  "a relative include that climbs into another module|app/screen.cpp|#include \"../game/game.h\"|fail|app/screen.cpp: includes \"../game/game.h\" of game"
  "an angle-bracket include of a project header|engine/render/sprite.h|#include <app/screen.h>|fail|engine/render/sprite.h: includes \"app/screen.h\" of app"
  "a quoted include of a header that is not the project's|app/screen.cpp|#include \"SDL.h\"|pass|"
  "a quoted include of a missing project header|engine/core/object.h|#include \"game/missing.h\"|fail|includes \"game/missing.h\" of game"
  "an include spelled with spaces|engine/core/object.h|  #  include \"game/game.h\"|fail|engine/core/object.h: includes \"game/game.h\""
  "a commented-out include|engine/core/object.h|// #include \"game/game.h\"|pass|"
  "a test includes beyond its module|tests/app/screen_test.cpp|#include \"game/game.h\"|fail|tests/app/screen_test.cpp: includes \"game/game.h\" of game, which tests/app may not include"
  "a test helper includes a higher module's test helper|tests/engine/render/sprite_fixture.h|#include \"tests/app/screen_fixture.h\"|fail|of tests/app, which tests/engine/render may not include"
  "shipped code includes the test world|app/screen.cpp|#include \"tests/support/world.h\"|fail|of tests/support, which app may not include"
  "a source file in a folder of no module|minigame/board.h|#pragma once|fail|minigame/board.h: belongs to no module"
  "a test folder of no module|tests/minigame/board_test.cpp|#include \"app/screen.h\"|fail|tests/minigame/board_test.cpp: belongs to no module"
)

set(failures)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(LENGTH fields count)
  if(NOT count EQUAL 5)
    message(FATAL_ERROR "malformed case: ${case}")
  endif()
  list(GET fields 0 name)
  list(GET fields 1 file)
  list(GET fields 2 line)
  list(GET fields 3 expected)
  list(GET fields 4 text)

  write_clean_tree()
  if(NOT file STREQUAL "")
    file(APPEND "${tree}/${file}" "${line}\n")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${tree} -DGRAPH=${graph} -P ${CHECKER}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(out "${out}${err}")
  if(rc EQUAL 0)
    set(result pass)
  else()
    set(result fail)
  endif()
  if(NOT result STREQUAL expected)
    list(APPEND failures "${name}: expected ${expected}, got ${result}:\n${out}")
  elseif(NOT text STREQUAL "")
    string(FIND "${out}" "${text}" at)
    if(at EQUAL -1)
      list(APPEND failures "${name}: the output lacks '${text}':\n${out}")
    endif()
  endif()
endforeach()

# The graph itself cannot hold a cycle: a module depends only on modules declared before it.
file(WRITE "${WORK}/cycle.cmake"
     "cmake_minimum_required(VERSION 3.25)\nset(PROJECT_SOURCE_DIR \"${tree}\")\ninclude(\"${RECIPE}\")\n"
     "pellimore_module(engine/core DEPENDS app)\npellimore_module(app DEPENDS engine/core)\n")
execute_process(COMMAND ${CMAKE_COMMAND} -P "${WORK}/cycle.cmake" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "'app' is not a module declared before it" at)
if(rc EQUAL 0 OR at EQUAL -1)
  list(APPEND failures "a module that depends on a later one: expected the declaration to fail:\n${out}${err}")
endif()

if(failures)
  string(JOIN "\n\n" report ${failures})
  message(FATAL_ERROR "${report}")
endif()
list(LENGTH cases count)
message("layering check: ${count} planted cases and the cycle rule behave")
