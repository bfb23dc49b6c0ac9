# The build puts an assets/ folder beside the program: the source tree's assets (fonts) plus the
# sound effects, the pictures and the window icon that our own generators make at build time.
# Generated files go only into the build tree, which is also the asset root of the programs and
# tests that do not live beside it.

# The sound names come from the one table that the program and the generator use.
set(QM_SOUND_HEADER ${CMAKE_CURRENT_LIST_DIR}/../draw/sound_names.h)
file(READ ${QM_SOUND_HEADER} QM_SOUND_TEXT)
string(REGEX MATCH "kSoundNames[^{]*{[^}]*}" QM_SOUND_TABLE "${QM_SOUND_TEXT}")
string(REGEX MATCHALL "\"[a-z_]+\"" QM_SOUND_NAMES "${QM_SOUND_TABLE}")
string(REPLACE "\"" "" QM_SOUND_NAMES "${QM_SOUND_NAMES}")
list(LENGTH QM_SOUND_NAMES QM_SOUND_COUNT)
if(NOT QM_SOUND_COUNT EQUAL 9)
  message(FATAL_ERROR "expected nine sound names in ${QM_SOUND_HEADER}, found: ${QM_SOUND_NAMES}")
endif()
list(JOIN QM_SOUND_NAMES "|" QM_SOUND_ALTERNATIVES)

# The boards are named by the variant ids of the rules' table, the pieces by the file names of the
# piece kinds' table.
set(QM_VARIANT_HEADER ${CMAKE_CURRENT_LIST_DIR}/../rules/board.h)
file(READ ${QM_VARIANT_HEADER} QM_VARIANT_TEXT)
string(REGEX MATCHALL "\\.id = \"[a-z]+\"" QM_VARIANT_IDS "${QM_VARIANT_TEXT}")
string(REGEX REPLACE "\\.id = \"([a-z]+)\"" "\\1" QM_VARIANT_IDS "${QM_VARIANT_IDS}")
set(QM_KIND_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../board/looks.cpp)
file(READ ${QM_KIND_SOURCE} QM_KIND_TEXT)
string(REGEX MATCHALL "\\.file_name = \"[a-z]+\"" QM_KINDS "${QM_KIND_TEXT}")
string(REGEX REPLACE "\\.file_name = \"([a-z]+)\"" "\\1" QM_KINDS "${QM_KINDS}")
if(NOT QM_VARIANT_IDS OR NOT QM_KINDS)
  message(FATAL_ERROR "no variant ids in ${QM_VARIANT_HEADER} or no piece kinds in ${QM_KIND_SOURCE}")
endif()
list(JOIN QM_VARIANT_IDS "|" QM_VARIANT_ALTERNATIVES)
list(JOIN QM_KINDS "|" QM_KIND_ALTERNATIVES)

# Run as a script (-P) this file copies the source assets without the generated files, so that
# the copy can never put a stale sound or picture (left by an older build) over what this build's
# generators wrote. A fresh clone without the fonts has no source assets at all. Without
# QM_COPY_FONTS the build has no fonts either, not even ones an earlier copy left.
if(CMAKE_SCRIPT_MODE_FILE)
  set(QM_FONT_RULE)
  if(NOT QM_COPY_FONTS)
    file(REMOVE_RECURSE ${QM_COPY_TO}/fonts)
    set(QM_FONT_RULE REGEX "/fonts(/|$)" EXCLUDE)
  endif()
  if(NOT EXISTS ${QM_COPY_FROM})
    return()
  endif()
  file(COPY ${QM_COPY_FROM}/ DESTINATION ${QM_COPY_TO} ${QM_FONT_RULE}
    REGEX "/sfx/(${QM_SOUND_ALTERNATIVES})\\.ogg$" EXCLUDE
    REGEX "/icons/quillmarsh\\.png$" EXCLUDE
    REGEX "/pieces/(${QM_KIND_ALTERNATIVES})_[1-4]\\.png$" EXCLUDE
    REGEX "/boards/(${QM_VARIANT_ALTERNATIVES}|table)(_small|_1040)?\\.png$" EXCLUDE)
  return()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QM_SOUND_HEADER} ${QM_VARIANT_HEADER}
  ${QM_KIND_SOURCE})

set(QM_BUILD_ASSETS ${CMAKE_BINARY_DIR}/assets)
set(QM_SOURCE_ASSETS ${PROJECT_SOURCE_DIR}/assets)

add_custom_target(qm_assets_copy
  COMMAND ${CMAKE_COMMAND} -DQM_COPY_FROM=${QM_SOURCE_ASSETS} -DQM_COPY_TO=${QM_BUILD_ASSETS}
          -DQM_COPY_FONTS=${QM_FONTS}
          -P ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Copying assets beside the program"
  VERBATIM)

# Leak checks are off for the generators so that a sanitizer build can still run them.
set(QM_GEN_ENV ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)

set(QM_SFX_OUTPUTS)
foreach(name IN LISTS QM_SOUND_NAMES)
  list(APPEND QM_SFX_OUTPUTS ${QM_BUILD_ASSETS}/sfx/${name}.ogg)
endforeach()
add_custom_command(
  OUTPUT ${QM_SFX_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_BUILD_ASSETS}/sfx
  COMMAND ${QM_GEN_ENV} $<TARGET_FILE:quillmarsh-sfxgen> ${QM_BUILD_ASSETS}/sfx
  DEPENDS quillmarsh-sfxgen
  COMMENT "Synthesising the sound effects"
  VERBATIM)

# The pictures: quillmarsh-artgen writes SVG sources and the wood and cloth textures they use
# into the build's art/ folder, rsvg-convert rasterises each SVG into assets/, and artgen keeps
# each picture's decoded pixels in assets/cache/ for a quick start. One command per file, so the
# build runs them side by side.
find_program(QM_RSVG rsvg-convert)
if(NOT QM_RSVG)
  message(FATAL_ERROR "rsvg-convert not found: install Debian's librsvg2-bin (scripts/setup-deps.sh does)")
endif()
set(QM_ART ${CMAKE_BINARY_DIR}/art)
set(QM_ART_SOURCES ${PROJECT_SOURCE_DIR}/tools/art)
set(QM_ARTGEN ${QM_GEN_ENV} $<TARGET_FILE:quillmarsh-artgen>)
set(QM_ART_OUTPUTS)

# Rasterises art/SVG.svg into assets/FOLDER/NAME.png in the build (SIZE px square, or the size
# the SVG gives when SIZE is 0) and writes its pixel cache. Further arguments are more
# dependencies.
function(qm_rasterise folder name svg size)
  set(out ${QM_BUILD_ASSETS}/${folder}/${name}.png)
  set(cache ${QM_BUILD_ASSETS}/cache/${folder}/${name}.pixels)
  set(scale)
  if(NOT size EQUAL 0)
    set(scale -w ${size} -h ${size})
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_BUILD_ASSETS}/${folder}
    COMMAND ${QM_RSVG} ${scale} ${QM_ART}/${svg}.svg -o ${out}
    DEPENDS ${QM_ART}/${svg}.svg ${ARGN}
    COMMENT "Rasterising ${folder}/${name}.png"
    VERBATIM)
  add_custom_command(
    OUTPUT ${cache}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_BUILD_ASSETS}/cache/${folder}
    COMMAND ${QM_ARTGEN} cache ${out} ${cache}
    DEPENDS ${out} quillmarsh-artgen
    COMMENT "Keeping the pixels of ${folder}/${name}.png"
    VERBATIM)
  set(QM_ART_OUTPUTS ${QM_ART_OUTPUTS} ${out} ${cache} PARENT_SCOPE)
endfunction()

function(qm_artgen output)
  add_custom_command(
    OUTPUT ${QM_ART}/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_ART}
    COMMAND ${QM_ARTGEN} ${ARGN} ${QM_ART}/${output}
    DEPENDS quillmarsh-artgen
    COMMENT "Generating art/${output}"
    VERBATIM)
endfunction()

set(QM_WOODS)
foreach(wood walnut oak greywood ash cherry maple)
  qm_artgen(${wood}.png wood ${wood} 2048)
  list(APPEND QM_WOODS ${QM_ART}/${wood}.png)
endforeach()
# Each large board twice: 2048 px for tall displays, 1040 px (its size on the play screen) for
# windows up to 1080 px tall, drawn from the same source rather than scaled down from the other.
foreach(variant IN LISTS QM_VARIANT_IDS)
  qm_artgen(${variant}.svg board ${variant} large)
  qm_artgen(${variant}_small.svg board ${variant} small)
  qm_rasterise(boards ${variant} ${variant} 0 ${QM_WOODS})
  qm_rasterise(boards ${variant}_1040 ${variant} 1040 ${QM_WOODS})
  qm_rasterise(boards ${variant}_small ${variant}_small 0 ${QM_WOODS})
endforeach()
qm_artgen(felt.png felt 1920 1080)
qm_artgen(table.svg table)
qm_rasterise(boards table table 0 ${QM_ART}/felt.png)

foreach(kind IN LISTS QM_KINDS)
  foreach(look 1 2 3 4)
    add_custom_command(
      OUTPUT ${QM_ART}/${kind}_${look}.svg
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_ART}
      COMMAND ${QM_ARTGEN} piece ${kind} ${look} ${QM_ART_SOURCES}/${kind}.svg
              ${QM_ART}/${kind}_${look}.svg
      DEPENDS quillmarsh-artgen ${QM_ART_SOURCES}/${kind}.svg
      COMMENT "Generating art/${kind}_${look}.svg"
      VERBATIM)
    qm_rasterise(pieces ${kind}_${look} ${kind}_${look} 0)
  endforeach()
endforeach()

# The window icon, and the sizes a desktop wants for the install (icons/NxN/quillmarsh.png);
# the smallest leave out the board lines behind the head.
foreach(kind icon icon_simple)
  set(extra)
  if(kind STREQUAL icon_simple)
    set(extra simple)
  endif()
  add_custom_command(
    OUTPUT ${QM_ART}/${kind}.svg
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_ART}
    COMMAND ${QM_ARTGEN} icon ${QM_ART_SOURCES}/fox.svg ${QM_ART}/${kind}.svg ${extra}
    DEPENDS quillmarsh-artgen ${QM_ART_SOURCES}/fox.svg
    COMMENT "Generating art/${kind}.svg"
    VERBATIM)
endforeach()
set(QM_ICON_OUTPUT ${QM_BUILD_ASSETS}/icons/quillmarsh.png)
add_custom_command(
  OUTPUT ${QM_ICON_OUTPUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_BUILD_ASSETS}/icons
  COMMAND ${QM_RSVG} -w 256 -h 256 ${QM_ART}/icon.svg -o ${QM_ICON_OUTPUT}
  DEPENDS ${QM_ART}/icon.svg
  COMMENT "Rasterising the window icon"
  VERBATIM)
set(QM_ICON_SIZES 16 32 48 64 128 256 512)
set(QM_DESKTOP_ICONS)
foreach(size ${QM_ICON_SIZES})
  set(source icon)
  if(size LESS_EQUAL 32)
    set(source icon_simple)
  endif()
  set(out ${CMAKE_BINARY_DIR}/icons/${size}x${size}/quillmarsh.png)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
    COMMAND ${QM_RSVG} -w ${size} -h ${size} ${QM_ART}/${source}.svg -o ${out}
    DEPENDS ${QM_ART}/${source}.svg
    COMMENT "Rasterising the ${size} px desktop icon"
    VERBATIM)
  list(APPEND QM_DESKTOP_ICONS ${out})
endforeach()

add_custom_target(qm_assets ALL DEPENDS ${QM_SFX_OUTPUTS} ${QM_ICON_OUTPUT} ${QM_ART_OUTPUTS}
  ${QM_DESKTOP_ICONS})
add_dependencies(qm_assets qm_assets_copy)
