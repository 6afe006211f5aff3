#pragma once
// The JSON writer of every JSON text the program writes. Strings and keys that are not
// well-formed UTF-8 (a stored value, a name from a file) have each bad byte replaced by U+FFFD,
// so the output is always valid JSON; rapidjson's own writer would copy the bytes raw.
//
// It hides rapidjson::Writer's String and Key rather than overriding them (they are not
// virtual), which is enough: rapidjson's Accept and every caller use the static type.

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <string>
#include <string_view>

#include "engine/services/utf8.h"

namespace engine {

class JsonWriter : public rapidjson::Writer<rapidjson::StringBuffer> {
  using Base = rapidjson::Writer<rapidjson::StringBuffer>;

 public:
  explicit JsonWriter(rapidjson::StringBuffer& out) : Base(out) {}

  bool String(const char* s, rapidjson::SizeType n, bool copy = false) {
    const std::string_view text(s, n);
    if (utf8::isValid(text)) return Base::String(s, n, copy);
    const std::string fixed = utf8::replaceMalformed(text);
    return Base::String(fixed.data(), rapidjson::SizeType(fixed.size()), true);
  }
  bool String(const char* s) { return String(s, rapidjson::SizeType(std::strlen(s))); }
  bool String(std::string_view s) { return String(s.data(), rapidjson::SizeType(s.size())); }
  bool String(const std::string& s) { return String(s.data(), rapidjson::SizeType(s.size())); }

  bool Key(const char* s, rapidjson::SizeType n, bool copy = false) {
    const std::string_view text(s, n);
    if (utf8::isValid(text)) return Base::Key(s, n, copy);
    const std::string fixed = utf8::replaceMalformed(text);
    return Base::Key(fixed.data(), rapidjson::SizeType(fixed.size()), true);
  }
  bool Key(const char* s) { return Key(s, rapidjson::SizeType(std::strlen(s))); }
  bool Key(std::string_view s) { return Key(s.data(), rapidjson::SizeType(s.size())); }
  bool Key(const std::string& s) { return Key(s.data(), rapidjson::SizeType(s.size())); }
};

}  // namespace engine
