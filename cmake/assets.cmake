# The build puts an assets/ folder beside the program: the source tree's assets (fonts,
# pictures) plus the sound effects and the window icon that our own generators render at build
# time. The generators also write into the source tree's assets/, the fallback asset root.

# The sound names come from the one table that the program and the generator use.
set(QM_SOUND_HEADER ${CMAKE_CURRENT_LIST_DIR}/../app/sound_names.h)
file(READ ${QM_SOUND_HEADER} QM_SOUND_TEXT)
string(REGEX MATCH "kSoundNames[^{]*{[^}]*}" QM_SOUND_TABLE "${QM_SOUND_TEXT}")
string(REGEX MATCHALL "\"[a-z_]+\"" QM_SOUND_NAMES "${QM_SOUND_TABLE}")
string(REPLACE "\"" "" QM_SOUND_NAMES "${QM_SOUND_NAMES}")
list(LENGTH QM_SOUND_NAMES QM_SOUND_COUNT)
if(NOT QM_SOUND_COUNT EQUAL 8)
  message(FATAL_ERROR "expected eight sound names in ${QM_SOUND_HEADER}, found: ${QM_SOUND_NAMES}")
endif()
list(JOIN QM_SOUND_NAMES "|" QM_SOUND_ALTERNATIVES)

# Run as a script (-P) this file copies the source assets without the generated files, so that
# the copy can never put a stale sound or icon over what this build's generators wrote.
if(CMAKE_SCRIPT_MODE_FILE)
  file(COPY ${QM_COPY_FROM}/ DESTINATION ${QM_COPY_TO}
    REGEX "/sfx/(${QM_SOUND_ALTERNATIVES})\\.ogg$" EXCLUDE
    REGEX "/icons/quillmarsh\\.png$" EXCLUDE)
  return()
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QM_SOUND_HEADER})

set(QM_BUILD_ASSETS ${CMAKE_BINARY_DIR}/assets)
set(QM_SOURCE_ASSETS ${PROJECT_SOURCE_DIR}/assets)

add_custom_target(qm_assets_copy
  COMMAND ${CMAKE_COMMAND} -DQM_COPY_FROM=${QM_SOURCE_ASSETS} -DQM_COPY_TO=${QM_BUILD_ASSETS}
          -P ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Copying assets beside the program"
  VERBATIM)

# Leak checks are off for the generators so that a sanitizer build can still run them.
set(QM_GEN_ENV ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0)

set(QM_SFX_OUTPUTS)
foreach(name IN LISTS QM_SOUND_NAMES)
  list(APPEND QM_SFX_OUTPUTS ${QM_BUILD_ASSETS}/sfx/${name}.ogg)
endforeach()
# Only the build copies are OUTPUTs, so that cleaning the build never deletes source files.
add_custom_command(
  OUTPUT ${QM_SFX_OUTPUTS}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_BUILD_ASSETS}/sfx ${QM_SOURCE_ASSETS}/sfx
  COMMAND ${QM_GEN_ENV} $<TARGET_FILE:quillmarsh-sfxgen> ${QM_BUILD_ASSETS}/sfx
          ${QM_SOURCE_ASSETS}/sfx
  DEPENDS quillmarsh-sfxgen
  COMMENT "Synthesising the sound effects"
  VERBATIM)

set(QM_ICON_OUTPUT ${QM_BUILD_ASSETS}/icons/quillmarsh.png)
add_custom_command(
  OUTPUT ${QM_ICON_OUTPUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QM_BUILD_ASSETS}/icons ${QM_SOURCE_ASSETS}/icons
  COMMAND ${QM_GEN_ENV} $<TARGET_FILE:quillmarsh-icongen> ${QM_ICON_OUTPUT}
          ${QM_SOURCE_ASSETS}/icons/quillmarsh.png
  DEPENDS quillmarsh-icongen
  COMMENT "Drawing the window icon"
  VERBATIM)

add_custom_target(qm_assets ALL DEPENDS ${QM_SFX_OUTPUTS} ${QM_ICON_OUTPUT})
add_dependencies(qm_assets qm_assets_copy)
