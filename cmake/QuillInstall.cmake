# `cmake --install` puts the application where a Linux desktop finds it: the program in bin/, its
# desktop entry in share/applications/ and its icon, drawn at build time by tools/quill-icon, in
# the hicolor theme.
include(GNUInstallDirs)

install(TARGETS quillmere RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/quillmere.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(QUILL_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(OUTPUT ${QUILL_ICON_DIR}/hicolor/256x256/apps/quillmere.png
  COMMAND quill-icon ${QUILL_ICON_DIR}
  DEPENDS quill-icon
  COMMENT "Drawing the application icon")
add_custom_target(quillmere_icons ALL DEPENDS ${QUILL_ICON_DIR}/hicolor/256x256/apps/quillmere.png)
install(DIRECTORY ${QUILL_ICON_DIR}/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
