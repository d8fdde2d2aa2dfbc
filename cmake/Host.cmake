# The portable parts, natively, under ASan and UBSan. The benchmark build (preset bench) turns the
# instruments off: they would be what it measures.
option(LUMIVOR_INSTRUMENT "Build with sanitizers and fuzzer coverage" ON)
if(NOT LUMIVOR_INSTRUMENT)
  set(LUMIVOR_WINE_ENV "")
  return()
endif()
set(LUMIVOR_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(${LUMIVOR_SANITIZE})
add_link_options(${LUMIVOR_SANITIZE})
# Coverage for libFuzzer in every host object, the class library included: without it a fuzzer only
# sees its own few lines and mutates blind. Programs that are not fuzzers get the counters' hooks
# from the sanitizer runtime.
if(CMAKE_CXX_COMPILER_ID MATCHES Clang)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
set(LUMIVOR_WINE_ENV "")
