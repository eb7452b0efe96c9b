# Compiled-in resources: each file becomes a named byte array in a generated
# source file, and the program finds it by name at run time.
#
# isp_embed_resources(OUT_CPP NAME1 FILE1 [NAME2 FILE2 ...])
function(isp_embed_resources out_cpp)
  set(args ${ARGN})
  set(names "")
  set(files "")
  list(LENGTH args n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET args ${i} name)
    list(GET args ${j} file)
    list(APPEND names ${name})
    list(APPEND files ${file})
  endforeach()
  add_custom_command(
    OUTPUT ${out_cpp}
    COMMAND ${CMAKE_COMMAND} "-DOUT=${out_cpp}" "-DNAMES=${names}" "-DFILES=${files}"
            -P ${PROJECT_SOURCE_DIR}/cmake/embed_resources_run.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/embed_resources_run.cmake
    COMMENT "Embedding resources ${names}"
    VERBATIM)
endfunction()
