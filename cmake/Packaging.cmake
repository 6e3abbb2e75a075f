# The Debian package: `cpack -G DEB` in the build folder makes corvane_VERSION_ARCH.deb of what
# `cmake --install` puts under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "Corvane Media Player developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop player for WAV and MIDI files")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_NAME corvane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Corvane Media Player developers")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary is the description's first line; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Corvane Media Player plays one sound file at a time: press the folder button,
pick a WAV or MIDI file, press Play; a gauge shows how far playback has gone.
MIDI files are played through FluidSynth with the system's General MIDI
SoundFont; sound goes out through the desktop's sound server.")
# The libraries the program and its media module link (GTK, libsndfile, libpulse, ...)
# are found by dpkg-shlibdeps from the installed files.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What no library link shows, so dpkg-shlibdeps cannot find it: files the program opens by name
# at run time. FluidSynth and SDL 2, which the media module opens when a MIDI file or the fallback
# output first needs them; the fonts of the folder glyph and of the window's text, the General
# MIDI SoundFont FluidSynth loads for MIDI files, and the icons of the message box and the file
# dialog with the loader that draws the symbolic ones (SVG), which gdk-pixbuf finds as a plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libfluidsynth3, libsdl2-2.0-0, fonts-font-awesome, fonts-dejavu-core, timgm6mb-soundfont | fluid-soundfont-gm, adwaita-icon-theme, librsvg2-common")

# A source archive (`make package_source`) holds the sources only.
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/out/")
include(CPack)
