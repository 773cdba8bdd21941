# Writes OUT, a C++ file that holds the page PAGE as bytes (or no page when
# PAGE is empty). Run by the build whenever the page changes.
if(PAGE STREQUAL "")
  set(body "std::string_view EmbeddedPage() { return {}; }\n")
else()
  file(READ "${PAGE}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
  set(body "namespace {\nconst char kPage[] = {\n${bytes}};\n}  // namespace\n\nstd::string_view EmbeddedPage() { return std::string_view(kPage, sizeof kPage); }\n")
endif()
file(WRITE "${OUT}.tmp" "// Generated from the built page; do not edit.\n#include \"cli/reports/HtmlCatalog.h\"\n\nnamespace wavelode {\n\n${body}\n}  // namespace wavelode\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
