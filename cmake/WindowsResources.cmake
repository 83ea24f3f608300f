# The Windows resources of a program: the icon data/icons/kadrum.ico (made from the SVG by
# scripts/make-icons.sh) and its version information, from the project's version. windres
# compiles them through CMake's RC language; the toolchain file names it.
set(KADRUM_RESOURCE_TEMPLATE ${PROJECT_SOURCE_DIR}/data/windows/program.rc.in)

function(kadrum_add_windows_resources target description)
  set(KADRUM_PROGRAM ${target})
  set(KADRUM_FILE_DESCRIPTION ${description})
  set(KADRUM_ICON_FILE ${PROJECT_SOURCE_DIR}/data/icons/kadrum.ico)
  set(resources ${CMAKE_CURRENT_BINARY_DIR}/${target}.rc)
  configure_file(${KADRUM_RESOURCE_TEMPLATE} ${resources} @ONLY)
  target_sources(${target} PRIVATE ${resources})
  # windres reads the icon while compiling: a new icon must rebuild the resources.
  set_source_files_properties(${resources} PROPERTIES OBJECT_DEPENDS ${KADRUM_ICON_FILE})
endfunction()
