// The two output streams of wavelode-cli: the report on stdout, messages and
// progress on stderr. Both carry UTF-8 bytes unchanged, with "\n" line ends
// on every platform.
#pragma once

#include <string_view>

namespace wavelode {

class Console {
 public:
  // Puts both streams in binary mode where the C library would otherwise
  // translate line ends.
  Console();

  void Out(std::string_view text);
  void Err(std::string_view text);
  // "wavelode-cli: <text>\n" on stderr.
  void Error(std::string_view text);
  // True when stderr is an interactive terminal, the only place progress is shown.
  bool ErrIsTerminal() const { return errIsTerminal_; }
  // Pushes what is buffered; true when every write so far succeeded.
  bool Flush();

 private:
  bool errIsTerminal_ = false;
};

}  // namespace wavelode
