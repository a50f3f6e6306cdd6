# Run by `cmake --install`: writes the desktop entry with the installed program's full path, so
# the menu starts the game from any prefix, on PATH or not.
set(exec "${CMAKE_INSTALL_PREFIX}/bin/coverpoint")
if(exec MATCHES " ")
  set(exec "\"${exec}\"")
endif()
file(READ "${COVERPOINT_DIST}/coverpoint.desktop.in" entry)
string(REPLACE "@COVERPOINT_EXEC@" "${exec}" entry "${entry}")
set(dest "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/coverpoint.desktop")
message(STATUS "Installing: ${dest}")
file(WRITE "${dest}" "${entry}")
