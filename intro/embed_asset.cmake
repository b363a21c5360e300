# Writes OUTPUT, a C++ source that holds the bytes of INPUT as the span SYMBOL:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P embed_asset.cmake
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT}
  "#include \"intro/assets.h\"\n\n"
  "namespace {\nconst uint8_t kBytes[] = {\n${bytes}\n};\n}  // namespace\n\n"
  "const std::span<const uint8_t> ${SYMBOL}{kBytes, sizeof kBytes};\n")
