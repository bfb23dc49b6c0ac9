# Run by cpack on the staged install before it is packed: what Debian asks of a package beyond
# the install itself. The dependencies from dpkg-shlibdeps; man pages gzipped without a time
# stamp; the copyright, changelog and lintian overrides; programs and libraries stripped as
# dh_strip does; plain permissions throughout, whatever the umask of the build was.
cmake_policy(VERSION 3.25)
set(root "${CPACK_TEMPORARY_DIRECTORY}")
set(doc "${root}/usr/share/doc/quillmarsh")
set(programs "${root}/usr/bin/quillmarsh-engine" "${root}/usr/lib/quillmarsh/quillmarsh")
file(GLOB libraries LIST_DIRECTORIES false "${root}/usr/lib/quillmarsh/lib*.so.*")
list(FILTER libraries EXCLUDE REGEX "\\.so\\.[0-9]+$")

file(REMOVE "${CPACK_QM_BINARY_DIR}/install_manifest_Unspecified.txt")

# CPack's own dpkg-shlibdeps run would also add maintainer scripts that call ldconfig, which a
# private library folder does not need. With absolute paths and a DEBIAN folder at the root,
# dpkg-shlibdeps knows the SDL3 libraries (found through $ORIGIN and -l) as the package's own,
# and any other library that no Debian package provides stops the build.
file(MAKE_DIRECTORY "${root}/DEBIAN" "${root}/debian")
file(TOUCH "${root}/debian/control")
execute_process(
  COMMAND dpkg-shlibdeps "-l${root}/usr/lib/quillmarsh" -O ${programs} ${libraries}
  WORKING_DIRECTORY "${root}"
  OUTPUT_VARIABLE shlibs
  COMMAND_ERROR_IS_FATAL ANY)
file(REMOVE_RECURSE "${root}/DEBIAN" "${root}/debian")
if(NOT shlibs MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies: ${shlibs}")
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, ${CPACK_QM_WINDOW_DEPENDS}")

file(GLOB pages "${root}/usr/share/man/man6/*.6")
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(MAKE_DIRECTORY "${doc}" "${root}/usr/share/lintian/overrides")
file(COPY_FILE "${CPACK_QM_SOURCE_DIR}/dist/copyright" "${doc}/copyright")
file(COPY_FILE "${CPACK_QM_SOURCE_DIR}/dist/changelog" "${doc}/changelog")
execute_process(COMMAND gzip -9nf "${doc}/changelog" COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE "${CPACK_QM_SOURCE_DIR}/dist/lintian-overrides"
  "${root}/usr/share/lintian/overrides/quillmarsh")

set(strip_flags --remove-section=.comment --remove-section=.note)
foreach(program ${programs})
  execute_process(COMMAND "${CPACK_QM_STRIP}" ${strip_flags} "${program}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
foreach(library ${libraries})
  execute_process(COMMAND "${CPACK_QM_STRIP}" --strip-unneeded ${strip_flags} "${library}"
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB_RECURSE entries LIST_DIRECTORIES true "${root}/usr/*")
foreach(entry ${entries})
  if(IS_SYMLINK "${entry}")
    continue()
  elseif(IS_DIRECTORY "${entry}" OR entry IN_LIST programs)
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
      GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()
