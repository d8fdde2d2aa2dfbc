include(${CMAKE_CURRENT_LIST_DIR}/SplitDebug.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/ImageLayout.cmake)
# Every module shares one C++ runtime: C++ types and exceptions cross the DLL boundaries. The
# toolchain file names the runtime's DLLs for its architecture.
foreach(dll ${LUMIVOR_RUNTIME_DLLS})
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${path}")
    find_file(path ${dll} PATHS ${CMAKE_FIND_ROOT_PATH}/lib NO_DEFAULT_PATH)
  endif()
  file(COPY "${path}" DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  lumivor_split_debug_file(${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll})
  lumivor_page_align_file(${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll})
  unset(path CACHE)
endforeach()
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600 WINVER=0x0600 STRICT)
# Each architecture runs in a Wine prefix of its own (a win64 prefix needs the 64-bit loader).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(LUMIVOR_ARCH x64)
  set(LUMIVOR_WINE_ENV
    "WINEPREFIX=${CMAKE_SOURCE_DIR}/build/wineprefix64" "WINEARCH=win64" "WINEDEBUG=-all")
else()
  set(LUMIVOR_ARCH x86)
  set(LUMIVOR_WINE_ENV
    "WINEPREFIX=${CMAKE_SOURCE_DIR}/build/wineprefix" "WINEARCH=win32" "WINEDEBUG=-all")
endif()
