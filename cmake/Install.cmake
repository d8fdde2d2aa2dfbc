# cmake --install: headers under include/ (as the sources include them), the DLLs and the MinGW
# runtime under bin/, import libraries under lib/, and a package config under lib/cmake/Lumivor,
# so another project says find_package(Lumivor) and links Lumivor::lumivor (which brings
# Lumivor::vcl).
include(CMakePackageConfigHelpers)
set(LUMIVOR_CONFIG_DIR lib/cmake/Lumivor)

# The internal headers, which only the package's own sources include, stay out.
set(LUMIVOR_INTERNAL_HEADERS ${CMAKE_SOURCE_DIR}/tray/DrawnBalloonLink.h ${CMAKE_SOURCE_DIR}/tray/BalloonOptionTable.h)
foreach(folder vcl vcl/win tray balloon iconlist utils design package)
  file(GLOB headers ${CMAKE_SOURCE_DIR}/${folder}/*.h ${CMAKE_SOURCE_DIR}/${folder}/*.def)  # WinApi.h includes its list
  list(REMOVE_ITEM headers ${LUMIVOR_INTERNAL_HEADERS})
  install(FILES ${headers} DESTINATION include/${folder})
endforeach()
# The programs' manifest (vcl/CMakeLists.txt), compiled into each program that links the library.
install(FILES ${CMAKE_SOURCE_DIR}/vcl/app/CodePage.rc DESTINATION include/vcl/app)
install(TARGETS vcl lumivor EXPORT LumivorTargets
  RUNTIME DESTINATION bin LIBRARY DESTINATION bin ARCHIVE DESTINATION lib)
foreach(dll ${LUMIVOR_RUNTIME_DLLS})
  install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll} DESTINATION bin)
endforeach()
# The debug information of the libraries, beside them where their debug links point
# (cmake/SplitDebug.cmake).
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
  install(FILES $<TARGET_FILE:vcl>.debug $<TARGET_FILE:lumivor>.debug DESTINATION bin)
  foreach(dll ${LUMIVOR_RUNTIME_DLLS})
    install(FILES ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${dll}.debug DESTINATION bin OPTIONAL)
  endforeach()
endif()
# What a project of its own needs besides the libraries: the toolchain file the package was built
# with (the package only fits programs of its architecture), and lumivor_form_resource() with the
# form converter it runs, a program of this build machine.
install(FILES ${CMAKE_TOOLCHAIN_FILE} ${CMAKE_SOURCE_DIR}/cmake/FormResource.cmake DESTINATION ${LUMIVOR_CONFIG_DIR})
install(PROGRAMS ${LUMIVOR_FORMCONV} DESTINATION libexec/lumivor)
install(EXPORT LumivorTargets NAMESPACE Lumivor:: DESTINATION ${LUMIVOR_CONFIG_DIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/LumivorConfig.cmake.in
  ${CMAKE_BINARY_DIR}/LumivorConfig.cmake INSTALL_DESTINATION ${LUMIVOR_CONFIG_DIR})
# The version file: the version rule of CMake's own (same major version), and the architecture the
# package is built for, which a project must build for too.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/LumivorConfigVersionNumber.cmake COMPATIBILITY SameMajorVersion)
get_filename_component(LUMIVOR_TOOLCHAIN_NAME ${CMAKE_TOOLCHAIN_FILE} NAME)
configure_file(${CMAKE_SOURCE_DIR}/cmake/LumivorConfigVersion.cmake.in ${CMAKE_BINARY_DIR}/LumivorConfigVersion.cmake @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/LumivorConfig.cmake ${CMAKE_BINARY_DIR}/LumivorConfigVersion.cmake
  ${CMAKE_BINARY_DIR}/LumivorConfigVersionNumber.cmake DESTINATION ${LUMIVOR_CONFIG_DIR})
