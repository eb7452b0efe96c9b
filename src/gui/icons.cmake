# The main window's button icons (drawn by scripts/make_icons.py), compiled
# into the window's library as a resource table of its own, kIconResources,
# so that every program with the window carries them.
set(isp_gui_icon_args "")
foreach(icon IA_prog II_prog IA_stop II_stop II_open)
  list(APPEND isp_gui_icon_args ${icon} ${PROJECT_SOURCE_DIR}/data/icons/${icon}.png)
endforeach()
isp_embed_resources(${CMAKE_CURRENT_BINARY_DIR}/gui_icons.cpp TABLE kIconResources
                    ${isp_gui_icon_args})
target_sources(isp_gui PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/gui_icons.cpp)
