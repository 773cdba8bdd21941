// Parsing of the fixture script's expectations and the window's texts for them.
#include "Expectation.h"

#include <windows.h>

#include <sstream>

namespace driver {

namespace {

bool ReadWholeFile(const std::wstring& path, std::string* text) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  char buffer[4096];
  DWORD got = 0;
  while (::ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
    text->append(buffer, got);
  ::CloseHandle(file);
  return true;
}

bool ParseSamples(const std::string& hex, std::vector<int>* samples) {
  if (hex.size() != 256) return false;
  for (char c : hex) {
    if (c >= '0' && c <= '9') {
      samples->push_back(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      samples->push_back(c - 'A' + 10);
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

Expectation LoadExpectation(const std::wstring& path) {
  Expectation expectation;
  std::string text;
  if (!ReadWholeFile(path, &text)) return expectation;
  std::istringstream lines(text);
  std::string line;
  bool sized = false;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "size") {
      sized = static_cast<bool>(fields >> expectation.size);
    } else if (key == "last-probe") {
      expectation.probed = static_cast<bool>(fields >> expectation.lastProbe);
    } else if (key == "candidate") {
      ExpectedCandidate candidate;
      std::string hex;
      if (!(fields >> candidate.offset >> candidate.score >> hex) ||
          !ParseSamples(hex, &candidate.samples)) {
        return expectation;
      }
      expectation.candidates.push_back(candidate);
    } else if (!key.empty()) {
      return expectation;
    }
  }
  expectation.loaded = sized;
  return expectation;
}

std::wstring ExpectedPositionText(std::int32_t position, std::int64_t size) {
  return std::to_wstring(position) + L" / " + std::to_wstring(size - 1);
}

int ExpectedSliderPosition(std::int32_t position, std::int64_t size) {
  // Bytes per step as the program keeps it: the size times 0.0001 in double.
  // Stored through volatile so that the 32-bit build, which computes in the
  // x87's wider registers, rounds both values to double as the program's
  // members are: 199000 / (200000 * 0.0001) is 9950 so, and 9949 unrounded.
  const volatile double scale = static_cast<double>(size) * 0.0001;
  const volatile double quotient = static_cast<double>(position) / scale;
  return static_cast<int>(quotient);
}

std::wstring ExpectedWaveLine(const ExpectedCandidate& candidate, int wave) {
  static const wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring line = L"No." + std::to_wstring(wave + 1) + L": ";
  for (int i = 0; i < 32; ++i) {
    line += kDigits[candidate.samples[static_cast<std::size_t>(wave * 32 + i)]];
    line += L' ';
  }
  return line;
}

}  // namespace driver
