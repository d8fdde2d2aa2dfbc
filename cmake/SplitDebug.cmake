# The libraries a user ships carry no debug information: Wine and Windows map every section of a
# DLL, so vcl.dll's 26 MB of DWARF would be read at each start and held in memory. As Debian's
# packages do, the debug information moves to FILE.debug beside the library, and the library keeps a
# debug link to it, so gdb and winedbg still find it. Debug builds keep theirs inline.
#   lumivor_split_debug(<target>)          after each link of a library of this build
#   lumivor_split_debug_file(<path>)       once, for a library copied into the build (the runtime)
function(lumivor_split_debug target)
  if(NOT CMAKE_OBJCOPY OR NOT CMAKE_OBJDUMP OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DOBJCOPY=${CMAKE_OBJCOPY} -DOBJDUMP=${CMAKE_OBJDUMP} -DFILE=$<TARGET_FILE:${target}>
            -P ${CMAKE_SOURCE_DIR}/cmake/SplitDebugRun.cmake
    VERBATIM)
endfunction()

function(lumivor_split_debug_file path)
  if(NOT CMAKE_OBJCOPY OR NOT CMAKE_OBJDUMP OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    return()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DOBJCOPY=${CMAKE_OBJCOPY} -DOBJDUMP=${CMAKE_OBJDUMP} -DFILE=${path}
                  -P ${CMAKE_SOURCE_DIR}/cmake/SplitDebugRun.cmake
                  COMMAND_ERROR_IS_FATAL ANY)
endfunction()
