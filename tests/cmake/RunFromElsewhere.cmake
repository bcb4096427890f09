# Starts the client from a working directory that holds nothing of the game and
# checks that it still found its images: no "image not found" in its log, and a
# screenshot with a drawn scene in it (a black frame compresses to a few KB).
#   cmake -DCLIENT=<client> -DWORK=<empty dir> -P RunFromElsewhere.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data)
set(ENV{XDG_DATA_HOME} ${WORK}/data)
set(ENV{SDL_VIDEODRIVER} dummy)
set(ENV{SDL_AUDIODRIVER} dummy)
execute_process(COMMAND ${CLIENT} --headless --frames 20 --screenshot ${WORK}/shot.png
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 60)
set(log "${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the client ended with ${rc}:\n${log}")
endif()
if(log MATCHES "image not found[^\n]*")
  message(FATAL_ERROR "started from ${WORK} the client missed images: ${CMAKE_MATCH_0}\n${log}")
endif()
if(NOT EXISTS ${WORK}/shot.png)
  message(FATAL_ERROR "no screenshot written:\n${log}")
endif()
file(SIZE ${WORK}/shot.png size)
if(size LESS 50000)
  message(FATAL_ERROR "the screenshot (${size} bytes) shows an empty scene:\n${log}")
endif()
