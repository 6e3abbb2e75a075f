# What a desktop needs to list and show the installed player: its desktop entry, its icon in the
# hicolor theme (the window icon, made a PNG by tools/icon_to_png at build time) and its AppStream
# metadata, all named by the application id.
set(CORVANE_APP_ID org.corvane.MediaPlayer)

set(CORVANE_THEME_ICON ${CMAKE_CURRENT_BINARY_DIR}/${CORVANE_APP_ID}.png)
add_custom_command(
  OUTPUT ${CORVANE_THEME_ICON}
  COMMAND icon_to_png ${CMAKE_CURRENT_LIST_DIR}/../resources/MAINICON.ico ${CORVANE_THEME_ICON} 48
  DEPENDS icon_to_png ${CMAKE_CURRENT_LIST_DIR}/../resources/MAINICON.ico
  COMMENT "Making the theme icon ${CORVANE_APP_ID}.png"
  VERBATIM
)
add_custom_target(corvane_theme_icon ALL DEPENDS ${CORVANE_THEME_ICON})

install(FILES ${CMAKE_CURRENT_LIST_DIR}/${CORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CORVANE_THEME_ICON} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/48x48/apps)
install(FILES ${CMAKE_CURRENT_LIST_DIR}/${CORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
