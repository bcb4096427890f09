# The client binary run with a table of command lines, variables and settings
# files: exit status, first line printed and what else must (not) appear.
set(CLI_DIR ${CMAKE_BINARY_DIR}/cli)
file(MAKE_DIRECTORY ${CLI_DIR} ${CLI_DIR}/wd ${CLI_DIR}/xdg)
file(WRITE ${CLI_DIR}/good.json
     "{\n  \"headless\": true,\n  \"frames\": 3,\n  \"screenshot\": \"${CLI_DIR}/file.png\"\n}\n")
file(WRITE ${CLI_DIR}/bad.json "{\n  \"headless\": true,\n  \"frames\" 3\n}\n")
file(WRITE ${CLI_DIR}/list.json "[\"headless\"]\n")

# Every case runs without the caller's display settings leaking in; the running
# ones write into the build tree and read the packaged resources.
set(CLI_BASE_ENV "CLIENT_WRITABLE_DIR=${CLI_DIR}/wd/|CLIENT_RES_DIR=${CMAKE_SOURCE_DIR}/res/|SDL_AUDIODRIVER=dummy")
# A table count line ("card: 4") is DEBUG 2 output.
set(CLI_COUNT_LINE "[a-z_]+: [0-9]+")

# cli_case(<name> EXIT <n> [FIRST re] [STDOUT re] [PRESENT re] [ABSENT re] [WRITES file]
#          [ARGS a...] [ENV NAME=value|-NAME ...])
function(cli_case name)
  cmake_parse_arguments(C "" "EXIT;FIRST;STDOUT;PRESENT;ABSENT;WRITES" "ARGS;ENV" ${ARGN})
  string(JOIN "|" args ${C_ARGS})
  string(JOIN "|" env ${C_ENV})
  set(defs -DCLIENT=$<TARGET_FILE:client> "-DARGS=${args}" "-DENV=${CLI_BASE_ENV}|${env}" -DEXIT=${C_EXIT})
  foreach(k FIRST STDOUT PRESENT ABSENT WRITES)
    if(DEFINED C_${k})
      list(APPEND defs "-D${k}=${C_${k}}")
    endif()
  endforeach()
  add_test(NAME cli_${name} COMMAND ${CMAKE_COMMAND} ${defs} -P ${CMAKE_CURRENT_LIST_DIR}/RunClient.cmake)
  set_tests_properties(cli_${name} PROPERTIES LABELS cli TIMEOUT 120 RUN_SERIAL FALSE)
endfunction()

set(HEADLESS_ENV SDL_VIDEODRIVER=dummy)

# ---- help ----
cli_case(help EXIT 0 ARGS --help FIRST "^usage: client"
         STDOUT "--debug-fps  \\(CLIENT_DEBUG_FPS\\)  default false\n      show the frame rate")
cli_case(help_short EXIT 0 ARGS -h FIRST "^usage: client" STDOUT "--frames  \\(CLIENT_FRAMES\\)  default 0")

# ---- unknown and misspelt flags ----
cli_case(unknown_flag EXIT 2 ARGS --bogus FIRST "^client: unknown option --bogus \\(closest known key: --")
cli_case(misspelt_flag EXIT 2 ARGS --headles --frames 3
         FIRST "^client: unknown option --headles \\(closest known key: --headless\\)")
cli_case(misspelt_valued_flag EXIT 2 ARGS --api-sever=http://127.0.0.1:1
         FIRST "^client: unknown option --api-sever \\(closest known key: --api-server\\)")
cli_case(flag_without_value EXIT 2 ARGS --headless --frames FIRST "^client: --frames needs a value$")

# ---- bad values ----
cli_case(frames_not_a_number EXIT 2 ENV CLIENT_FRAMES=lots
         FIRST "^client: setting frames must be a whole number, not 'lots'$")
cli_case(frames_negative EXIT 2 ARGS --frames=-1 FIRST "^client: setting frames needs a whole number of frames")
cli_case(debug_out_of_range EXIT 2 ARGS --debug 5 FIRST "^client: setting debug needs 0, 1 or 2, not '5'$")
cli_case(headless_not_yes_or_no EXIT 2 ENV CLIENT_HEADLESS=sometimes
         FIRST "^client: setting headless must be true or false, not 'sometimes'$")

# ---- settings files ----
cli_case(settings_file_not_json EXIT 2 ARGS --settings ${CLI_DIR}/bad.json
         FIRST "^client: settings file ${CLI_DIR}/bad.json: not valid JSON at line 3, column 12: syntax error[^\n]*$")
cli_case(settings_file_missing EXIT 2 ENV CLIENT_SETTINGS=${CLI_DIR}/none.json
         FIRST "^client: settings file ${CLI_DIR}/none.json does not exist$")
cli_case(settings_file_not_an_object EXIT 2 ARGS --settings=${CLI_DIR}/list.json
         FIRST "^client: settings file ${CLI_DIR}/list.json is not a JSON object$")

# ---- every source reaches the engine switches ----
cli_case(switches_from_variables EXIT 0 WRITES ${CLI_DIR}/env.png ABSENT "${CLI_COUNT_LINE}"
         ENV ${HEADLESS_ENV} CLIENT_HEADLESS=1 CLIENT_FRAMES=3 CLIENT_SCREENSHOT=${CLI_DIR}/env.png)
cli_case(switches_from_settings_flag EXIT 0 WRITES ${CLI_DIR}/file.png ABSENT "${CLI_COUNT_LINE}"
         ENV ${HEADLESS_ENV} ARGS --settings=${CLI_DIR}/good.json)
cli_case(switches_from_settings_variable EXIT 0 WRITES ${CLI_DIR}/file.png
         ENV ${HEADLESS_ENV} CLIENT_SETTINGS=${CLI_DIR}/good.json)
# Both write the screenshot the one settings file names: never at once.
set_tests_properties(cli_switches_from_settings_flag cli_switches_from_settings_variable
                     PROPERTIES RESOURCE_LOCK cli_settings_file_png)
cli_case(switches_from_flags EXIT 0 WRITES ${CLI_DIR}/flags.png
         ENV ${HEADLESS_ENV} ARGS --headless --frames=3 --screenshot ${CLI_DIR}/flags.png --debug-fps --debug-mem)
# A flag beats the variable: 0 frames would run for ever.
cli_case(flag_beats_variable EXIT 0 WRITES ${CLI_DIR}/over.png
         ENV ${HEADLESS_ENV} CLIENT_FRAMES=0 CLIENT_SCREENSHOT=${CLI_DIR}/over.png ARGS --headless --frames 2)

# ---- log levels ----
cli_case(debug_two_prints_table_counts EXIT 0 PRESENT "card: [0-9]+"
         ENV ${HEADLESS_ENV} ARGS --headless --frames 60 --debug 2)

# ---- addresses ----
cli_case(address_without_scheme EXIT 0 ENV ${HEADLESS_ENV} ARGS --headless --frames 1 --api-server=127.0.0.1:8080
         FIRST "^warning: setting api_server is '127.0.0.1:8080': only http and https URLs are accepted")

# ---- no display ----
cli_case(no_display EXIT 1 ARGS --frames 3 ENV -DISPLAY -WAYLAND_DISPLAY -SDL_VIDEODRIVER XDG_RUNTIME_DIR=${CLI_DIR}/xdg
         FIRST "^error: no display to open the window on .*run with --headless to draw off-screen$")
cli_case(no_display_headless EXIT 0 ARGS --headless --frames 3 ENV -DISPLAY -WAYLAND_DISPLAY -SDL_VIDEODRIVER)
