# The program's resources: what the executable and the tests that build the window embed.
set(CORVANE_APP_RESOURCES
  TFORM1=${CMAKE_CURRENT_LIST_DIR}/Unit1.layout
  MAINICON=${CMAKE_CURRENT_LIST_DIR}/resources/MAINICON.ico
  IMAGE1=${CMAKE_CURRENT_LIST_DIR}/resources/Image1.bmp
  IMAGE2=${CMAKE_CURRENT_LIST_DIR}/resources/Image2.bmp
)
