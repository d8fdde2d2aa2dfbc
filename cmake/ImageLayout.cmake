# Where and how the libraries lie in memory. Wine reads a section whose place in the file is not
# page-aligned into private memory, the whole section at once; a page-aligned one is mapped from the
# file, clean pages that the system can share and drop (under this machine's kernel the mapped
# pages around each touched one count as resident too, so the working set barely changes). So every
# library is linked with 4 KiB file alignment. A DLL loaded away from its preferred base has every
# page that holds a relocation written, so the 32-bit ones get bases of their own: ld's automatic
# base put lumivor.dll inside Wine's user32.dll, which then was relocated in every program that
# loaded the package (0.6 MiB written). 0x60000000-0x61500000 holds none of Wine's 32-bit DLLs; the
# 64-bit automatic bases meet none of Wine's 64-bit ones.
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
