# The portable parts, natively, under ASan and UBSan.
set(LUMIVOR_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_compile_options(${LUMIVOR_SANITIZE})
add_link_options(${LUMIVOR_SANITIZE})
set(LUMIVOR_WINE_ENV "")
