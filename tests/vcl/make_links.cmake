# A folder with a file and two symbolic links to it (chain.txt -> form.txt -> real.txt), and beside
# it a folder DIR-loop with a loop of two links (loop1.txt -> loop2.txt -> loop1.txt), made by the
# host's tools for a Windows test, which cannot make the system's links itself.
#   cmake -DDIR=<folder> -P make_links.cmake
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
file(WRITE "${DIR}/real.txt" "old contents\r\n")
file(CREATE_LINK real.txt "${DIR}/form.txt" SYMBOLIC)
file(CREATE_LINK form.txt "${DIR}/chain.txt" SYMBOLIC)
file(REMOVE_RECURSE "${DIR}-loop")
file(MAKE_DIRECTORY "${DIR}-loop")
file(CREATE_LINK loop2.txt "${DIR}-loop/loop1.txt" SYMBOLIC)
file(CREATE_LINK loop1.txt "${DIR}-loop/loop2.txt" SYMBOLIC)
