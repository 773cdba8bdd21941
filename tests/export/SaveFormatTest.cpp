// Which file a name gets: the extension as the name spells it, and the bank
// only for exactly "fxb"; the same answers for narrow and wide names.
#include "export/SaveFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "base/PathParts.h"

namespace wavelode::test {
namespace {

// Runs a table of paths through FileExtension and SaveFormatForPath, once as narrow strings and
// once widened, and expects the same answers from both. A second, smaller table starts from wide
// literals with Windows paths, so it does not depend on Widen.
struct NameCase {
  const char* path;
  const char* extension;
  SaveFormat format;
};

// The extension is what follows the last dot after the last separator, and both slash and
// backslash separate. So "dir.v2\noext" has none, while ".fxb" counts as a bare extension. The
// extension keeps its case, and that alone turns "wave.FXB" into a dump.
constexpr NameCase kNames[] = {
    {"wave.fxb", "fxb", SaveFormat::kBank},
    {"wave.dat", "dat", SaveFormat::kDump},
    {"wave.FXB", "FXB", SaveFormat::kDump},
    {"wave.Fxb", "Fxb", SaveFormat::kDump},
    {"wave.txt", "txt", SaveFormat::kDump},
    {"wave.fxbx", "fxbx", SaveFormat::kDump},
    {"a.b.c", "c", SaveFormat::kDump},
    {"rom.fxb.dat", "dat", SaveFormat::kDump},
    {"wave.", "", SaveFormat::kDump},
    {".fxb", "fxb", SaveFormat::kBank},
    {"noext", "", SaveFormat::kDump},
    {"", "", SaveFormat::kDump},
    {"/home/u/banks/wave.fxb", "fxb", SaveFormat::kBank},
    {"C:\\Users\\u\\wave.fxb", "fxb", SaveFormat::kBank},
    {"dir.v2/noext", "", SaveFormat::kDump},
    {"dir.v2\\noext", "", SaveFormat::kDump},
    {"Z:\\dir.fxb\\wave", "", SaveFormat::kDump},
    {"mixed/dir.x\\y.fxb", "fxb", SaveFormat::kBank},
};

// Converting one char at a time is right only for ASCII, so the paths in kNames must stay ASCII.
std::wstring Widen(const char* ascii) {
  std::wstring wide;
  for (const char* c = ascii; *c != '\0'; ++c) wide += static_cast<wchar_t>(*c);
  return wide;
}

TEST(SaveFormat, ExtensionAndFormatFollowTheName) {
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(std::string("path \"") + c.path + "\"");
    EXPECT_EQ(FileExtension(std::string(c.path)), c.extension);
    EXPECT_EQ(SaveFormatForPath(std::string(c.path)), c.format);
    EXPECT_EQ(FileExtension(Widen(c.path)), Widen(c.extension));
    EXPECT_EQ(SaveFormatForPath(Widen(c.path)), c.format);
  }
}

TEST(SaveChoice, OnlyLowerCaseFxbWritesTheBank) {
  const struct {
    const wchar_t* path;
    SaveFormat expected;
  } cases[] = {
      {L"C:\\out\\wave.fxb", SaveFormat::kBank}, {L"C:\\out\\wave.FXB", SaveFormat::kDump},
      {L"C:\\out\\wave.Fxb", SaveFormat::kDump}, {L"C:\\out\\wave.dat", SaveFormat::kDump},
      {L"C:\\out\\wave.txt", SaveFormat::kDump}, {L"C:\\out\\noext", SaveFormat::kDump},
      {L"C:\\a.fxb\\wave", SaveFormat::kDump},
  };
  for (const auto& c : cases) {
    // A wide string cannot be streamed into the trace message, so it is first turned into
    // printable narrow text.
    SCOPED_TRACE(testing::PrintToString(std::wstring(c.path)));
    EXPECT_EQ(SaveFormatForPath(std::wstring(c.path)), c.expected);
  }
}

}  // namespace
}  // namespace wavelode::test
