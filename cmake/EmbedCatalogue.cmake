# cmake -DMO=FILE.mo -DCPP=FILE.cpp -DHEADER=H -DFUNCTION=NAME -P EmbedCatalogue.cmake: writes a C++
# file whose zumie::NAME(), declared in the header H, returns the bytes of FILE.mo.
file(READ ${MO} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n"
       bytes "${bytes}")
file(WRITE ${CPP} "// Made by the build from a message catalogue; not to be edited.\n"
                  "#include \"${HEADER}\"\n\n"
                  "namespace zumie {\n\n"
                  "std::span<const unsigned char> ${FUNCTION}() {\n"
                  "  static const unsigned char bytes[] = {\n${bytes}};\n"
                  "  return bytes;\n"
                  "}\n\n"
                  "}  // namespace zumie\n")
