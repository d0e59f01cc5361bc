# The build itself keeps the floors: a file of a game floor, compiled with the flags
# the build gives that floor (from compile_commands.json), compiles an include of its
# own floor or one below and fails on one of a floor above, of the other one of ads and
# online, or of an engine backend.
#   cmake -DBUILD=<build dir> -P floor_includes_test.cmake
if(NOT BUILD)
  message(FATAL_ERROR "BUILD (the build directory) is not set")
endif()
file(READ ${BUILD}/compile_commands.json commands)
string(JSON count LENGTH "${commands}")
math(EXPR last "${count} - 1")

# The compile line of the first file of a floor, as a list, with the source, the
# object and the dependency file left out.
function(floor_command floor out)
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    if(NOT file MATCHES "/src/game/${floor}/[^/]*\\.cpp$")
      continue()
    endif()
    string(JSON line GET "${commands}" ${i} command)
    separate_arguments(args UNIX_COMMAND "${line}")
    set(kept)
    set(skip OFF)
    foreach(a ${args})
      if(skip)
        set(skip OFF)
      elseif(a MATCHES "^-(o|c|MT|MF)$")
        set(skip ON)
      elseif(NOT a STREQUAL "-MD" AND NOT a STREQUAL file)
        list(APPEND kept "${a}")
      endif()
    endforeach()
    set(${out} "${kept}" PARENT_SCOPE)
    return()
  endforeach()
  message(FATAL_ERROR "no compile line for a file of src/game/${floor}")
endfunction()

# floor | include | verdict
set(cases
    "board|game/play/booster_button.h|fail"
    "board|game/scenes/game_scene.h|fail"
    "board|game/shell/canvas_manager.h|pass"
    "board|game/board/game_manager.h|pass"
    "common|game/shell/sounds_manager.h|fail"
    "common|engine/world.h|pass"
    "ads|game/online/version_manager.h|fail"
    "online|game/ads/ads_manager.h|fail"
    "shell|game/board/game_manager.h|fail"
    "shell|game/ads/ads_manager.h|pass"
    "play|game/scenes/templates.h|fail"
    "scenes|game/app/game.h|fail"
    "scenes|game/play/booster_button.h|pass"
    "app|game/devtools/session.h|fail"
    "devtools|game/app/game.h|pass"
    "board|engine/sdl/sdl_renderer.h|fail"
    "devtools|engine/headless/headless_backend.h|fail")

set(work ${BUILD}/floor-includes-test)
file(MAKE_DIRECTORY ${work})
set(status 0)
foreach(c ${cases})
  string(REPLACE "|" ";" c "${c}")
  list(GET c 0 floor)
  list(GET c 1 header)
  list(GET c 2 verdict)
  floor_command(${floor} command)
  set(planted ${work}/planted_${floor}.cpp)
  file(WRITE ${planted} "#include \"${header}\"\n")
  execute_process(COMMAND ${command} -fsyntax-only -c ${planted} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  if(rc EQUAL 0)
    set(got pass)
  else()
    set(got fail)
  endif()
  # A fail must be the include not found, not some other error.
  if(got STREQUAL "fail" AND NOT out MATCHES "No such file|not found")
    set(got "fail for another reason")
  endif()
  if(NOT got STREQUAL verdict)
    message("src/game/${floor} including ${header}: expected ${verdict}, got ${got}\n${out}")
    set(status 1)
  endif()
endforeach()
file(REMOVE_RECURSE ${work})
if(status)
  message(FATAL_ERROR "the build lets an include cross the floors, or refuses an allowed one")
endif()
