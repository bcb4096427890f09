# The art step: every image the client shows is drawn from an SVG source under
# res/art/ and rasterised by rsvg-convert into the build's resource folder
# (${CLIENT_ART_DIR}), which the client searches after the update folder and
# before the packaged res/. Card faces come from Debian's card deck; the back is
# the game's own (res/art/cards/card_back.svg).
#
# One custom command per output: editing one source rebuilds only its image.
# A source res/art/<path>.svg becomes <art dir>/<path>.png; a source whose name
# already ends in an image name (newbg.jpg.svg) keeps that name. SDL_image reads
# the file by its content, so a PNG under a .jpg name loads as it should.

find_program(RSVG_CONVERT rsvg-convert)
set(CLIENT_ART_DIR ${CMAKE_BINARY_DIR}/res CACHE INTERNAL "the build's resource folder")
set(CLIENT_CARD_DECK /usr/share/carddecks/svg-standard/standard.svgz CACHE FILEPATH
    "SVG card deck whose element ids name the 52 faces")

set(_art_outputs)

if(NOT RSVG_CONVERT)
  message(WARNING "rsvg-convert not found (Debian: librsvg2-bin): the client runs with flat boxes for images")
else()
  file(GLOB_RECURSE _art_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/art/*.svg)
  foreach(src ${_art_sources})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR}/res/art ${src})
    string(REGEX REPLACE "\\.svg$" "" out_rel ${rel})
    if(NOT out_rel MATCHES "\\.(png|jpg)$")
      string(APPEND out_rel ".png")
    endif()
    set(out ${CLIENT_ART_DIR}/${out_rel})
    get_filename_component(out_dir ${out} DIRECTORY)
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
      COMMAND ${RSVG_CONVERT} --format png -o ${out} ${src}
      DEPENDS ${src}
      COMMENT "art ${out_rel}" VERBATIM)
    list(APPEND _art_outputs ${out})
  endforeach()

  # Cards. The game names a card "cards/card_<suit>_<rank>.png" (CardConst::cardImage):
  # suit spade/heart/club/diamond, rank a, 2..10, j, q, k. The deck's ids are
  # "<rank>_<suit>" with rank 1, 2..10, jack, queen, king.
  # Size: CardConst::CARD_WIDTH x CARD_HEIGHT (82 x 112), the board card; hole
  # cards (0.9) and the small backs (0.3) are that image scaled by the table.
  set(CLIENT_CARD_W 82)
  set(CLIENT_CARD_H 112)
  set(_deck_css ${CMAKE_SOURCE_DIR}/res/art/cards/deck.css)
  if(EXISTS ${CLIENT_CARD_DECK})
    set(_cards)
    foreach(suit spade heart club diamond)
      foreach(rank a 2 3 4 5 6 7 8 9 10 j q k)
        set(id ${rank})
        if(rank STREQUAL "a")
          set(id 1)
        elseif(rank STREQUAL "j")
          set(id jack)
        elseif(rank STREQUAL "q")
          set(id queen)
        elseif(rank STREQUAL "k")
          set(id king)
        endif()
        list(APPEND _cards "card_${suit}_${rank}=${id}_${suit}")
      endforeach()
    endforeach()
    foreach(pair ${_cards})
      string(REPLACE "=" ";" pair ${pair})
      list(GET pair 0 name)
      list(GET pair 1 id)
      set(out ${CLIENT_ART_DIR}/cards/${name}.png)
      add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CLIENT_ART_DIR}/cards
        COMMAND ${RSVG_CONVERT} --format png -s ${_deck_css} --export-id ${id}
                -w ${CLIENT_CARD_W} -h ${CLIENT_CARD_H} -o ${out} ${CLIENT_CARD_DECK}
        DEPENDS ${CLIENT_CARD_DECK} ${_deck_css}
        COMMENT "art cards/${name}.png" VERBATIM)
      list(APPEND _art_outputs ${out})
    endforeach()
  else()
    message(WARNING "card deck ${CLIENT_CARD_DECK} not found (Debian: kdegames-card-data-kf5): cards draw as flat boxes")
  endif()
endif()

# The check: every picture a layout, the code or a table asks for has a source
# here; a missing one fails the art step with its name and where it is asked for
# (scripts/check-art.py), rather than showing as a blank box.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  file(GLOB_RECURSE _art_asking CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/res/*.json ${CMAKE_SOURCE_DIR}/res/*.ExportJson
       ${CMAKE_SOURCE_DIR}/res/sourcetable/*.txt
       ${CMAKE_SOURCE_DIR}/src/*.cpp ${CMAKE_SOURCE_DIR}/src/*.h)
  file(GLOB_RECURSE _art_all_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/res/art/*.svg)
  # The list of sources and askers as a file rewritten only when it changes: a
  # removed source or asker reruns the check too.
  list(JOIN _art_all_sources "\n" _art_list)
  list(JOIN _art_asking "\n" _art_asking_list)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/art-check-inputs.txt CONTENT "${_art_list}\n${_art_asking_list}\n")
  set(_art_stamp ${CMAKE_BINARY_DIR}/art-check.stamp)
  add_custom_command(OUTPUT ${_art_stamp}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/scripts/check-art.py ${CMAKE_SOURCE_DIR} ${_art_stamp}
    DEPENDS ${CMAKE_SOURCE_DIR}/scripts/check-art.py ${CMAKE_BINARY_DIR}/art-check-inputs.txt ${_art_asking}
            ${_art_all_sources}
    COMMENT "art: every picture asked for is drawn" VERBATIM)
  list(APPEND _art_outputs ${_art_stamp})
else()
  message(WARNING "python3 not found: the art step does not check that every picture asked for is drawn")
endif()

add_custom_target(art ALL DEPENDS ${_art_outputs})
