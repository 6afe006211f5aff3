#include "online/server_answer.h"

#include "engine/services/utf8.h"

namespace online {

const rapidjson::Value* JsonObject::find(std::string_view name) const {
  if (!value_) return nullptr;
  const auto it = value_->FindMember(rapidjson::Value(rapidjson::StringRef(name.data(), rapidjson::SizeType(name.size()))));
  return it == value_->MemberEnd() ? nullptr : &it->value;
}

std::optional<int> JsonObject::getInt(std::string_view name) const {
  const rapidjson::Value* v = find(name);
  if (!v || !v->IsInt()) return std::nullopt;
  return v->GetInt();
}

std::optional<double> JsonObject::getNumber(std::string_view name) const {
  const rapidjson::Value* v = find(name);
  if (!v || !v->IsNumber()) return std::nullopt;
  return v->GetDouble();
}

std::optional<std::string> JsonObject::getString(std::string_view name) const {
  const rapidjson::Value* v = find(name);
  if (!v || !v->IsString()) return std::nullopt;
  const std::string_view text(v->GetString(), v->GetStringLength());  // whole, even with a U+0000 inside
  // The parser checks the bytes but lets an escaped lone low surrogate through; that is no text.
  if (!engine::utf8::isValid(text)) return std::nullopt;
  return std::string(text);
}

std::optional<bool> JsonObject::getBool(std::string_view name) const {
  const rapidjson::Value* v = find(name);
  if (!v || !v->IsBool()) return std::nullopt;
  return v->GetBool();
}

JsonObject JsonObject::getObject(std::string_view name) const { return JsonObject(find(name)); }

std::vector<JsonObject> JsonObject::getObjects(std::string_view name) const {
  std::vector<JsonObject> out;
  const rapidjson::Value* v = find(name);
  if (!v || !v->IsArray()) return out;
  for (const rapidjson::Value& e : v->GetArray())
    if (e.IsObject()) out.emplace_back(&e);
  return out;
}

std::optional<std::vector<JsonObject>> JsonObject::getElements(std::string_view name) const {
  const rapidjson::Value* v = find(name);
  if (!v || !v->IsArray()) return std::nullopt;
  std::vector<JsonObject> out;
  out.reserve(v->Size());
  for (const rapidjson::Value& e : v->GetArray()) out.emplace_back(&e);
  return out;
}

ServerAnswer ServerAnswer::read(std::string_view body) {
  ServerAnswer answer;
  // JSON text never holds a raw U+0000; the parser would take one for the end of the body.
  if (body.find('\0') != std::string_view::npos) return answer;
  // Iterative: no nesting depth can run the stack out. Encoding checked: a name from the answer
  // goes on screen, so it must be text.
  constexpr unsigned kFlags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag;
  answer.document_.Parse<kFlags>(body.data(), body.size());
  if (answer.document_.HasParseError() || !answer.document_.IsObject()) answer.document_.SetNull();
  return answer;
}

bool ServerAnswer::isRefused() const { return root().hasValue("error"); }

std::string ServerAnswer::errorMessage() const { return root().getString("error").value_or(std::string()); }

}  // namespace online
