# Every module shares one C++ runtime: C++ types and exceptions cross the DLL boundaries.
foreach(dll libstdc++-6.dll libgcc_s_dw2-1.dll libwinpthread-1.dll)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                  OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT EXISTS "${path}")
    find_file(path ${dll} PATHS /usr/i686-w64-mingw32/lib NO_DEFAULT_PATH)
  endif()
  file(COPY "${path}" DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  unset(path CACHE)
endforeach()
add_compile_definitions(WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0600 WINVER=0x0600 STRICT)
set(LUMIVOR_WINE_ENV
  "WINEPREFIX=${CMAKE_SOURCE_DIR}/build/wineprefix" "WINEARCH=win32" "WINEDEBUG=-all")
