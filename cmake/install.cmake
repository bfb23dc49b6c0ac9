# `cmake --install build --prefix P` lays out a self-contained game:
#   P/lib/quillmarsh/quillmarsh and its assets/ (found beside the program at start-up), plus
#     the two SDL3 libraries when SDL3 came from the per-user cache (the program's RPATH is
#     $ORIGIN, so the installed game never reads the cache);
#   P/bin/quillmarsh, a link to the program, and P/bin/quillmarsh-engine;
#   the desktop entry, icons, AppStream metainfo and man pages under P/share/.
# `make uninstall` removes what the last install wrote (build/install_manifest.txt).
set(QM_INSTALL_DIR lib/quillmarsh)

set_target_properties(quillmarsh PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS quillmarsh RUNTIME DESTINATION ${QM_INSTALL_DIR})
install(TARGETS quillmarsh-engine RUNTIME DESTINATION bin)
install(DIRECTORY ${QM_BUILD_ASSETS} DESTINATION ${QM_INSTALL_DIR})

# A system SDL3 (under /usr) stays where it is; one from anywhere else goes with the game.
get_target_property(QM_SDL_LOCATION SDL3::SDL3-shared LOCATION)
if(QM_SDL_LOCATION MATCHES "^/usr/")
  set(QM_BUNDLE_SDL_DEFAULT OFF)
else()
  set(QM_BUNDLE_SDL_DEFAULT ON)
endif()
option(QM_BUNDLE_SDL "Install the SDL3 and SDL3_ttf libraries beside the program"
  ${QM_BUNDLE_SDL_DEFAULT})
if(QM_BUNDLE_SDL)
  foreach(library SDL3::SDL3-shared SDL3_ttf::SDL3_ttf-shared)
    # The soname link and the file it names, so the loader finds the soname beside the program.
    # file(INSTALL) puts DESTDIR in front of the destination itself.
    install(CODE "file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${QM_INSTALL_DIR}\"
      TYPE SHARED_LIBRARY FOLLOW_SYMLINK_CHAIN FILES \"$<TARGET_SONAME_FILE:${library}>\")")
  endforeach()
endif()

# The link in bin/, and the desktop entry, whose Exec names the installed program by its full
# path so that it starts from any prefix, on the PATH or not.
install(CODE "
  set(qm_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  file(MAKE_DIRECTORY \"\${qm_root}/bin\")
  file(CREATE_LINK ../${QM_INSTALL_DIR}/quillmarsh \"\${qm_root}/bin/quillmarsh\" SYMBOLIC)
  message(STATUS \"Installing: \${qm_root}/bin/quillmarsh\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${qm_root}/bin/quillmarsh\")
  file(READ \"${PROJECT_SOURCE_DIR}/dist/quillmarsh.desktop.in\" qm_entry)
  string(REPLACE \"@QM_EXEC@\" \"\${CMAKE_INSTALL_PREFIX}/bin/quillmarsh\" qm_entry \"\${qm_entry}\")
  file(WRITE \"\${qm_root}/share/applications/quillmarsh.desktop\" \"\${qm_entry}\")
  message(STATUS \"Installing: \${qm_root}/share/applications/quillmarsh.desktop\")
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${qm_root}/share/applications/quillmarsh.desktop\")
")
install(FILES ${PROJECT_SOURCE_DIR}/dist/quillmarsh.metainfo.xml DESTINATION share/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/dist/quillmarsh.6 ${PROJECT_SOURCE_DIR}/dist/quillmarsh-engine.6
  DESTINATION share/man/man6)
foreach(size ${QM_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/quillmarsh.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -P ${PROJECT_SOURCE_DIR}/cmake/uninstall.cmake
          ${CMAKE_BINARY_DIR}/install_manifest.txt
  COMMENT "Removing the installed files"
  VERBATIM)
