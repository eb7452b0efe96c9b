# Compiled-in resources: each file becomes a named byte array in a generated
# source file, and the program finds it by name at run time.
#
# isp_embed_resources(OUT_CPP [TABLE SYMBOL] NAME1 FILE1 [NAME2 FILE2 ...])
#
# The table is isp::kEmbeddedResources (package/embedded_resources.h) unless
# TABLE names another, isp::SYMBOL with its count isp::SYMBOLCount, for a
# library that carries resources of its own.
function(isp_embed_resources out_cpp)
  set(args ${ARGN})
  set(table_args "")
  list(GET args 0 first)
  if(first STREQUAL "TABLE")
    list(GET args 1 table)
    set(table_args "-DTABLE=${table}")
    list(REMOVE_AT args 0 1)
  endif()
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
            ${table_args} -P ${PROJECT_SOURCE_DIR}/cmake/embed_resources_run.cmake
    DEPENDS ${files} ${PROJECT_SOURCE_DIR}/cmake/embed_resources_run.cmake
    COMMENT "Embedding resources ${names}"
    VERBATIM)
endfunction()

# The size of a plain A32 image: the ISP-module update is one.
set(ISP_MODULE_UPDATE_IMAGE_SIZE 32768)

# isp_resource_table(TARGET MODULE_UPDATE)
#
# An object library with the resource table of one program, for linking into
# it. MODULE_UPDATE says what the ISP-module update (MODLDR) is:
#   ""        none: the program carries no resources
#   GENERATE  a made-up image, for the tests and demonstrations only
#   a path    the maker's plain A32 image file
# The image is enciphered into a resource record with the packaging tool and
# the built-in secrets, which is how the program deciphers resource records
# whatever its settings say. A cross-built packaging tool runs under the
# emulator.
function(isp_resource_table target module_update)
  if(module_update STREQUAL "")
    add_library(${target} OBJECT ${PROJECT_SOURCE_DIR}/tools/isp/no_resources.cpp)
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
    return()
  endif()

  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(record ${dir}/MODLDR.rec)
  file(MAKE_DIRECTORY ${dir})
  if(module_update STREQUAL "GENERATE")
    set(image ${dir}/modldr.img)
    add_custom_command(
      OUTPUT ${image}
      COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:isp-pack> image --class A32 --headerless --id-version 1.06 --clock 24
              --seed 7 -o ${image}
      DEPENDS isp-pack
      COMMENT "Making a made-up ISP-module update"
      VERBATIM)
  else()
    set(image ${module_update})
    if(NOT EXISTS ${image} OR IS_DIRECTORY ${image})
      message(FATAL_ERROR "ISP-module update ${image}: no such file")
    endif()
    file(SIZE ${image} size)
    if(NOT size EQUAL ISP_MODULE_UPDATE_IMAGE_SIZE)
      message(FATAL_ERROR "ISP-module update ${image}: ${size} bytes; a plain A32 image has "
                          "${ISP_MODULE_UPDATE_IMAGE_SIZE}")
    endif()
    # A changed file is checked again before it is built in.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${image})
  endif()
  add_custom_command(
    OUTPUT ${record}
    COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:isp-pack> record ${image} -o ${record}
    DEPENDS isp-pack ${image}
    COMMENT "Enciphering the ISP-module update into the MODLDR resource record"
    VERBATIM)
  isp_embed_resources(${dir}/embedded_resources.cpp MODLDR ${record})
  add_library(${target} OBJECT ${dir}/embedded_resources.cpp)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/src)
endfunction()
