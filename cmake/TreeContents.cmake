# What each Windows tree builds by default: what it ships and what its tests need
# (cmake/Win32Tests.cmake). The 32-bit tree builds no 64-bit program; the 64-bit tree
# builds the 32-bit modules' code only where it tests their 64-bit build in their place.
# The rest stays declared (portable tests may name its libraries) and is built only as
# something of the tree needs it.
function(_tanz_build_only_as_needed dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    set_property(TARGET ${target} PROPERTY EXCLUDE_FROM_ALL ON)
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _tanz_build_only_as_needed(${subdir})
  endforeach()
endfunction()

function(_tanz_trim_tree)
  set(dirs)
  set(targets)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # 64-bit programs: the set-up utility, the fax recipient library and cover-sheet
    # program, the uninstaller, and their stand-ins.
    set(dirs scanner/tanzzurovo fax/recipients fax/coverprint uninstall
             testbed/uninstall testbed/coverprint testbed/faxdriver testbed/imagedevices)
  elseif(NOT TANZ_TESTS_32BIT_MODULES)
    # The data source and the fax printer installation helper, with what only their tests
    # use; the set-up utility pulls in the network search and shared routines it links.
    set(dirs scanner/tanzelot fax/install testbed/shim testbed/fake_dsm testbed/twainhost
             testbed/transferprobe testbed/dib_pictures testbed/fax_install testbed/setup_utility)
    set(targets T7310TDS_testvariant drvhelp_testvariant)
  endif()
  foreach(dir IN LISTS dirs)
    _tanz_build_only_as_needed(${PROJECT_SOURCE_DIR}/${dir})
  endforeach()
  foreach(target IN LISTS targets)
    if(TARGET ${target})
      set_property(TARGET ${target} PROPERTY EXCLUDE_FROM_ALL ON)
    endif()
  endforeach()
endfunction()

if(WIN32)
  cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _tanz_trim_tree)
endif()
