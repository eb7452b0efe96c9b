# Rules between the layers, checked while the build is configured so that a
# forbidden include or link stops the build instead of waiting for a review.

# isp_forbid_includes(DIRS <dir>... FORBID <regex>... [ALLOW <regex>...])
#
# Every #include in the C++ sources under the DIRS (relative to the top
# source directory) whose path matches one of the FORBID expressions, and
# none of the ALLOW expressions, stops the configure with the file, the line
# and the include. The scanned files are configure dependencies, so an edit
# of one of them checks again on the next build.
function(isp_forbid_includes)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "DIRS;FORBID;ALLOW")
  if(NOT arg_DIRS OR NOT arg_FORBID)
    message(FATAL_ERROR "isp_forbid_includes needs DIRS and FORBID")
  endif()
  set(violations "")
  foreach(dir IN LISTS arg_DIRS)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/${dir}/*.h ${PROJECT_SOURCE_DIR}/${dir}/*.hpp
         ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.cc)
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${files})
    foreach(file IN LISTS files)
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
      foreach(line IN LISTS includes)
        if(NOT line MATCHES "#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"]")
          continue()
        endif()
        set(included ${CMAKE_MATCH_1})
        set(forbidden OFF)
        foreach(regex IN LISTS arg_FORBID)
          if(included MATCHES "${regex}")
            set(forbidden ON)
          endif()
        endforeach()
        foreach(regex IN LISTS arg_ALLOW)
          if(included MATCHES "${regex}")
            set(forbidden OFF)
          endif()
        endforeach()
        if(forbidden)
          file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
          string(APPEND violations "\n  ${shown}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(violations)
    message(FATAL_ERROR "Forbidden includes under ${arg_DIRS}:${violations}")
  endif()
endfunction()

# Collects into out_var every target that `target` links, directly or through
# the targets it links.
function(_isp_linked_targets target out_var)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    if(NOT TARGET ${current} OR current IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    set(links "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(direct ${current} LINK_LIBRARIES)
      if(direct)
        list(APPEND links ${direct})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND links ${interface})
    endif()
    foreach(link IN LISTS links)
      # Static libraries pass their private links on as $<LINK_ONLY:...>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link})
        list(APPEND queue ${link})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_ITEM seen ${target})
  set(${out_var} ${seen} PARENT_SCOPE)
endfunction()

function(_isp_check_links targets forbid)
  set(violations "")
  foreach(target IN LISTS targets)
    if(NOT TARGET ${target})
      continue()
    endif()
    _isp_linked_targets(${target} linked)
    foreach(link IN LISTS linked)
      foreach(regex IN LISTS forbid)
        if(link MATCHES "${regex}")
          string(APPEND violations "\n  ${target} links ${link}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(violations)
    message(FATAL_ERROR "Forbidden links:${violations}")
  endif()
endfunction()

# isp_forbid_links(TARGETS <target>... FORBID <regex>...)
#
# Stops the configure when one of the TARGETS links, directly or through
# other targets, a target whose name matches one of the FORBID expressions.
# The check runs when the top directory has been read, so that it sees the
# targets and links that later directories add; a target that does not
# exist there is skipped.
function(isp_forbid_links)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "TARGETS;FORBID")
  if(NOT arg_TARGETS OR NOT arg_FORBID)
    message(FATAL_ERROR "isp_forbid_links needs TARGETS and FORBID")
  endif()
  # A deferred call reads its variables when it runs, so the lists are put in
  # as bracket arguments now.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL
    _isp_check_links [[${arg_TARGETS}]] [[${arg_FORBID}]])")
endfunction()

function(_isp_check_includes_follow_links layers)
  set(violations "")
  set(folders "")
  foreach(entry IN LISTS layers)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 1 dir)
    get_filename_component(folder ${dir} NAME)
    list(APPEND folders ${folder})
  endforeach()
  foreach(entry IN LISTS layers)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 target)
    list(GET parts 1 dir)
    get_filename_component(own ${dir} NAME)
    _isp_linked_targets(${target} linked)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.h
         ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    foreach(file IN LISTS files)
      file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[a-z0-9_]+/")
      foreach(line IN LISTS includes)
        string(REGEX MATCH "\"([a-z0-9_]+)/" _ "${line}")
        set(folder ${CMAKE_MATCH_1})
        if(folder STREQUAL own OR NOT folder IN_LIST folders)
          continue()
        endif()
        list(FIND folders ${folder} index)
        list(GET layers ${index} needed)
        string(REGEX REPLACE "\\|.*" "" needed "${needed}")
        if(NOT needed IN_LIST linked)
          file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${file})
          string(APPEND violations "\n  ${shown}: ${line} (${target} does not link ${needed})")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(violations)
    message(FATAL_ERROR "Includes of layers that are not linked:${violations}")
  endif()
endfunction()

# isp_includes_follow_links()
#
# Stops the configure when a layer's source includes a header of another
# layer that it does not link, directly or through the layers it links: the
# build's links then say truly which layer uses which. The layers are those
# that isp_layer made; the check runs when the top directory has been read.
function(isp_includes_follow_links)
  get_property(layers GLOBAL PROPERTY ISP_LAYERS)
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]] CALL
    _isp_check_includes_follow_links [[${layers}]])")
endfunction()
