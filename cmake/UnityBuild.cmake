# Unity builds (CMAKE_UNITY_BUILD=ON, as the test command configures them)
# compile a target's sources in batches, one translation unit per batch, so
# that the headers shared by a folder (GoogleTest, Qt, the standard library)
# are read and instantiated once per batch instead of once per file. Names
# in the anonymous namespaces of two files of one batch then clash: the
# files below define such names (kCases, a rig of their own, a second
# constant of one name) and are compiled on their own. A new file that
# clashes in a unity build is added here, or its names are made unique.
# The table of resources compiled into a program is reached only through
# package/compiled_in_resources.cpp, which a program without that table must
# be able to leave out at link time: it is never batched with the rest.
set(ISP_OUTSIDE_UNITY_BATCHES
    src/package/compiled_in_resources.cpp
    src/devsim/app/key_exchange_listener.cpp
    src/devsim/line/simulated_device.cpp
    src/devsim/loader/hex_frames.cpp
    src/devsim/pty/terminal_speed.cpp
    src/package/image_description.cpp
    src/run/permission.cpp
    src/run/permission_message.cpp
    tests/devsim/identification_test.cpp
    tests/gui/window_over_presenter_test.cpp
    tests/link/restore_defaults_test.cpp
    tests/package/program_list_test.cpp
    tests/permit/permit_flood_test.cpp
    tests/run/end_request_during_write_test.cpp
    tests/run/entry/entry_phrase_routines_test.cpp
    tests/run/entry/entry_restart_mode_test.cpp
    tests/run/entry/ready_exchange_test.cpp
    tests/run/faults_test.cpp
    tests/run/identification_retries_test.cpp
    tests/run/module_update_test.cpp
    tests/run/option_restart_test.cpp
    tests/run/permission_run_test.cpp
    tests/run/programming_run_test.cpp
    tests/run/step_kinds_test.cpp
    tests/shell/console_front_end_test.cpp
    tests/shell/start_up_test.cpp
    tests/shell/window_operator_test.cpp
)

# isp_unity_exclusions(TARGET): the target's sources listed above are kept out
# of its batches.
function(isp_unity_exclusions target)
  get_target_property(sources ${target} SOURCES)
  foreach(source IN LISTS sources)
    foreach(listed IN LISTS ISP_OUTSIDE_UNITY_BATCHES)
      if(source MATCHES "/${listed}$")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target}
                                    PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endforeach()
  endforeach()
endfunction()

# isp_apply_unity_exclusions(DIR): the exclusions for every target made in DIR
# and the folders below it; called once the whole tree is configured.
function(isp_apply_unity_exclusions dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      isp_unity_exclusions(${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    isp_apply_unity_exclusions(${subdir})
  endforeach()
endfunction()
