# Where and how the libraries of a 32-bit build lie in memory. Wine (like Windows without a shared
# section cache) reads a section whose place in the file is not page-aligned into private memory, the
# whole section at once; a page-aligned one is mapped from the file, and only the pages the program
# touches cost memory. A DLL loaded away from its preferred base has every page that holds a
# relocation written. So every library is linked with 4 KiB file alignment, and the 32-bit ones get
# bases of their own: ld's automatic base put lumivor.dll inside Wine's user32.dll, which then was
# loaded elsewhere and relocated in every program (0.6 MiB written). 0x60000000-0x61500000 holds
# none of Wine's 32-bit DLLs; the 64-bit automatic bases meet none of them.
#   lumivor_image_layout(<target> <32-bit base>)   for each library this build links
#   lumivor_page_align_file(<path>)                once, for a library copied into the build
function(lumivor_image_layout target base32)
  target_link_options(${target} PRIVATE -Wl,--file-alignment,0x1000)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE -Wl,--image-base,${base32})
  endif()
endfunction()

function(lumivor_page_align_file path)
  if(NOT CMAKE_OBJCOPY OR NOT CMAKE_OBJDUMP)
    return()
  endif()
  execute_process(COMMAND ${CMAKE_OBJDUMP} -p ${path} OUTPUT_VARIABLE header COMMAND_ERROR_IS_FATAL ANY)
  if(header MATCHES "FileAlignment[ \t]+0*1000\n")
    return()
  endif()
  execute_process(COMMAND ${CMAKE_OBJCOPY} --file-alignment 0x1000 ${path} ${path}.aligned COMMAND_ERROR_IS_FATAL ANY)
  file(RENAME ${path}.aligned ${path})
endfunction()
