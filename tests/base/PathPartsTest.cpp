// Parts of a chosen path: extension, name and title.
#include "base/PathParts.h"

#include <gtest/gtest.h>

#include <string>

namespace wavelode::test {
namespace {

// Checks how a chosen path is split into extension, file name and title, with one table of
// wide-character paths run through SplitChosenPath.
struct NamesCase {
  const char* name;
  const wchar_t* path;
  const wchar_t* extension;
  const wchar_t* fileName;
  const wchar_t* title;
};

// The extension comes without its dot, and the title is the name up to its last dot: a.b.c gives c
// and a.b. A dot in a folder's name does not count, and a trailing dot gives an empty extension.
TEST(SplitChosenPath, GivesExtensionNameAndTitle) {
  const NamesCase cases[] = {
      {"rom.bin in a folder", L"C:\\x\\rom.bin", L"bin", L"rom.bin", L"rom"},
      {"two dots: the last one counts", L"C:\\x\\a.b.c", L"c", L"a.b.c", L"a.b"},
      {"no dot", L"C:\\x\\noext", L"", L"noext", L"noext"},
      {"dot only in the folder", L"C:\\dir.d\\noext", L"", L"noext", L"noext"},
      {"trailing dot", L"C:\\x\\name.", L"", L"name.", L"name"},
      {"forward slashes", L"/tmp/x/rom.bin", L"bin", L"rom.bin", L"rom"},
      {"bare name", L"wave.dat", L"dat", L"wave.dat", L"wave"},
      {"non-cp932 name", L"C:\\データ\\波形ü€.fxb", L"fxb", L"波形ü€.fxb", L"波形ü€"},
  };
  for (const NamesCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ChosenFileNames parts = SplitChosenPath(c.path);
    EXPECT_EQ(parts.extension, c.extension);
    EXPECT_EQ(parts.name, c.fileName);
    EXPECT_EQ(parts.title, c.title);
  }
}

}  // namespace
}  // namespace wavelode::test
