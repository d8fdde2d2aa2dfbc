# Form files live in the repo as text and become RCDATA resources at build time, converted by a
# formconv that runs on the build machine: the host preset's own target, or, when cross-compiling,
# one compiled here from the few portable sources with the machine's C++ compiler.
set(LUMIVOR_FORMCONV_SOURCES
  ${CMAKE_SOURCE_DIR}/tools/formconv.cpp ${CMAKE_SOURCE_DIR}/vcl/FormText.cpp ${CMAKE_SOURCE_DIR}/vcl/FormTextOutput.cpp
  ${CMAKE_SOURCE_DIR}/vcl/Reader.cpp ${CMAKE_SOURCE_DIR}/vcl/Writer.cpp
  ${CMAKE_SOURCE_DIR}/vcl/StreamBase.cpp ${CMAKE_SOURCE_DIR}/vcl/Streams.cpp ${CMAKE_SOURCE_DIR}/vcl/BufferedStream.cpp
  ${CMAKE_SOURCE_DIR}/vcl/SafeFile.cpp ${CMAKE_SOURCE_DIR}/vcl/host/SafeFileHost.cpp ${CMAKE_SOURCE_DIR}/vcl/Classes.cpp
  ${CMAKE_SOURCE_DIR}/vcl/TypInfo.cpp ${CMAKE_SOURCE_DIR}/vcl/SysUtils.cpp ${CMAKE_SOURCE_DIR}/vcl/Utf8.cpp)

if(CMAKE_CROSSCOMPILING)
  find_program(LUMIVOR_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  set(LUMIVOR_FORMCONV ${CMAKE_BINARY_DIR}/host-tools/formconv)
  file(GLOB LUMIVOR_FORMCONV_HEADERS ${CMAKE_SOURCE_DIR}/vcl/*.h)
  add_custom_command(OUTPUT ${LUMIVOR_FORMCONV}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host-tools
    COMMAND ${LUMIVOR_HOST_CXX} -std=c++20 -O1 -I${CMAKE_SOURCE_DIR} ${LUMIVOR_FORMCONV_SOURCES}
            -o ${LUMIVOR_FORMCONV}
    DEPENDS ${LUMIVOR_FORMCONV_SOURCES} ${LUMIVOR_FORMCONV_HEADERS}
    COMMENT "Building formconv for the build machine" VERBATIM)
  add_custom_target(lumivor_host_formconv DEPENDS ${LUMIVOR_FORMCONV})
  set(LUMIVOR_FORMCONV_TARGET lumivor_host_formconv)
else()
  set(LUMIVOR_FORMCONV $<TARGET_FILE:formconv>)
  set(LUMIVOR_FORMCONV_TARGET formconv)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/FormResource.cmake)
