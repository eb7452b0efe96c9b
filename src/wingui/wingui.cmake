# The native Windows window: a layer over the shell that uses the Windows API
# and its common controls only, and the window's resources (the manifest and
# the image buttons' icons, made from data/icons at build time) as an object
# library of their own: resources are linked whole, never picked from an
# archive by a symbol.
enable_language(RC)
isp_layer(isp_wingui src/wingui isp_shell isp_win32)
target_link_libraries(isp_wingui PUBLIC comctl32 gdi32 user32 ole32 uuid)

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(isp_wingui_icon_dir ${CMAKE_CURRENT_BINARY_DIR}/wingui_icons)
set(isp_wingui_icons "")
foreach(icon IA_prog II_prog IA_stop II_stop II_open)
  set(ico ${isp_wingui_icon_dir}/${icon}.ico)
  add_custom_command(
    OUTPUT ${ico}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${isp_wingui_icon_dir}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/png_to_ico.py
            ${PROJECT_SOURCE_DIR}/data/icons/${icon}.png ${ico}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/icons/${icon}.png ${PROJECT_SOURCE_DIR}/scripts/png_to_ico.py
    COMMENT "Icon ${icon}.ico"
    VERBATIM)
  list(APPEND isp_wingui_icons ${ico})
endforeach()

set(isp_wingui_rc ${PROJECT_SOURCE_DIR}/src/wingui/resources/isp.rc)
set_source_files_properties(
  ${isp_wingui_rc} PROPERTIES
  OBJECT_DEPENDS "${isp_wingui_icons};${PROJECT_SOURCE_DIR}/src/wingui/resources/isp.manifest")
add_library(isp_wingui_resources OBJECT ${isp_wingui_rc})
target_include_directories(isp_wingui_resources PRIVATE ${PROJECT_SOURCE_DIR}/src/wingui/resources
                                                        ${isp_wingui_icon_dir})
