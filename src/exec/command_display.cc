#include "exec/command_display.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "base/environment.h"
#include "base/utf8.h"

namespace vhtool {
namespace {

// A NUL byte never reaches a command (its run is refused), so no real answer can look like this.
const std::string kSecretMark("\0secret\0", 8);

bool IsPlainShellCharacter(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '@':
    case '%':
    case '+':
    case '=':
    case ':':
    case ',':
    case '.':
    case '/':
    case '-':
    case '_':
      return true;
    default:
      // Beyond ASCII: the bytes of a character that prints, when they are valid UTF-8 at all.
      return c >= 0x80;
  }
}

// The length of the UTF-8 character at the start of `text` when it is valid and prints; 0 when
// it does not (a C1 control character, bytes that are not UTF-8, or what `prints` refuses).
std::size_t PrintingCharacterLength(std::string_view text, const CharacterPrints& prints) {
  const auto lead = static_cast<unsigned char>(text.front());
  std::size_t length = lead < 0x80 ? 1 : lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc0 ? 2 : 0;
  if (length == 0 || length > text.size() || !IsValidUtf8(text.substr(0, length))) return 0;
  if (length == 1) return lead >= 0x20 && lead != 0x7f ? 1 : 0;
  const std::u32string decoded = DecodeUtf8(text.substr(0, length));
  if (decoded.size() != 1 || (decoded.front() >= 0x80 && decoded.front() <= 0x9f)) return 0;
  if (prints && !prints(decoded.front())) return 0;
  return length;
}

bool PrintsWhole(std::string_view word, const CharacterPrints& prints) {
  while (!word.empty()) {
    const std::size_t length = PrintingCharacterLength(word, prints);
    if (length == 0) return false;
    word.remove_prefix(length);
  }
  return true;
}

std::string DollarQuoted(std::string_view word, const CharacterPrints& prints) {
  std::string quoted = "$'";
  while (!word.empty()) {
    const std::size_t length = PrintingCharacterLength(word, prints);
    if (length > 0) {
      const char c = word.front();
      if (c == '\'' || c == '\\') quoted += '\\';
      quoted += word.substr(0, length);
      word.remove_prefix(length);
      continue;
    }
    const auto byte = static_cast<unsigned char>(word.front());
    switch (byte) {
      case '\n':
        quoted += "\\n";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\r':
        quoted += "\\r";
        break;
      default: {
        char escaped[5];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
        quoted += escaped;
      }
    }
    word.remove_prefix(1);
  }
  quoted += '\'';
  return quoted;
}

// As ShellQuoted, with the marked secret shown as itself.
std::string Shown(std::string_view word, const CharacterPrints& prints) {
  if (word == kSecretMark) return std::string(kSecretShown);
  return ShellQuoted(word, prints);
}

}  // namespace

std::string ShellQuoted(std::string_view word, const CharacterPrints& prints) {
  if (word.empty()) return "''";
  bool plain = true;
  for (const char c : word) {
    if (!IsPlainShellCharacter(static_cast<unsigned char>(c))) plain = false;
  }
  if (!PrintsWhole(word, prints)) return DollarQuoted(word, prints);
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string DisplayCommand(std::string_view cli, const SharedList<Argument>& args,
                           const CharacterPrints& prints) {
  return DisplayCommand(SplitCommandLine(cli), args, prints);
}

std::string DisplayCommand(std::vector<std::string> ownWords, const SharedList<Argument>& args,
                           const CharacterPrints& prints) {
  // The same words and variables as the run gets, from answers whose secret values are marked.
  std::vector<std::string> words = std::move(ownWords);
  CommandEnvironment variables;
  ApplyArguments(WithSecretsMarked(args, kSecretMark), words, variables);

  std::string line;
  const auto append = [&line](const std::string& text) {
    if (!line.empty()) line += ' ';
    line += text;
  };
  for (const std::string& entry : variables.Entries()) {
    const std::size_t equals = entry.find('=');
    append(ShellQuoted(entry.substr(0, equals), prints) + "=" +
           Shown(entry.substr(equals + 1), prints));
  }
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string shown = Shown(words[i], prints);
    // A shell would take a bare program word with an '=' for one more variable.
    if (i == 0 && shown == words[i] && shown.find('=') != std::string::npos) {
      shown = "'" + shown + "'";
    }
    append(shown);
  }
  return line;
}

}  // namespace vhtool
