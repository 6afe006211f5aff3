#pragma once
// The reader of every game-server answer: one JSON object, parsed whole, whose member "data"
// holds the payload and whose top-level "error" marks a refused request. Every member is read
// with its type checked: a member that is missing or of another type (a number sent as text, a
// count too large for an int, a boolean sent as "1") reads as nothing and is skipped.
//
//   ServerAnswer answer = ServerAnswer::read(response.body);
//   if (answer.isRefused()) ...;
//   if (auto points = answer.data().getInt("points")) ...;
//   for (const JsonObject& bonus : answer.data().getObjects("wild_card_bonus")) ...;
//
// A body that is not one well-formed JSON object (an HTML error page, a cut-off transfer, text
// that is not UTF-8, nesting of any depth) reads as an answer without payload; nothing in it can
// crash the reader.

#include <rapidjson/document.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

// A view of one JSON object of an answer; empty when given anything but an object. It points
// into its ServerAnswer and must not outlive it.
class JsonObject {
 public:
  JsonObject() = default;
  explicit JsonObject(const rapidjson::Value* value) : value_(value && value->IsObject() ? value : nullptr) {}

  bool isObject() const { return value_ != nullptr; }
  // Present with any type, null included.
  bool has(std::string_view name) const { return find(name) != nullptr; }
  // Present and not null.
  bool hasValue(std::string_view name) const {
    const rapidjson::Value* v = find(name);
    return v && !v->IsNull();
  }

  // A whole number that fits an int (a fraction or a larger number is skipped).
  std::optional<int> getInt(std::string_view name) const;
  // Any number.
  std::optional<double> getNumber(std::string_view name) const;
  // Text that is well-formed UTF-8.
  std::optional<std::string> getString(std::string_view name) const;
  // The literals true and false only.
  std::optional<bool> getBool(std::string_view name) const;
  // An object member; an empty view otherwise.
  JsonObject getObject(std::string_view name) const;
  // The elements of an array member that are objects; other elements are left out.
  std::vector<JsonObject> getObjects(std::string_view name) const;
  // Every element of an array member, in order, a non-object element as an empty view (so
  // that positions and counts stay those of the answer); nothing when it is not an array.
  std::optional<std::vector<JsonObject>> getElements(std::string_view name) const;

  const rapidjson::Value* value() const { return value_; }

 private:
  const rapidjson::Value* find(std::string_view name) const;
  const rapidjson::Value* value_ = nullptr;
};

class ServerAnswer {
 public:
  // Parses the body whole.
  static ServerAnswer read(std::string_view body);

  ServerAnswer() = default;
  ServerAnswer(ServerAnswer&&) = default;
  ServerAnswer& operator=(ServerAnswer&&) = default;

  // The body was one JSON object.
  bool isWellFormed() const { return root().isObject(); }
  // The server refused the request: a top-level "error" member that is not null.
  bool isRefused() const;
  // The refusal's message when the server gave one as text.
  std::string errorMessage() const;
  // The payload when it is an object (update and leaderboard answers).
  JsonObject data() const& { return root().getObject("data"); }
  // The payload's elements when it is an array (notification answers).
  std::optional<std::vector<JsonObject>> dataElements() const& { return root().getElements("data"); }
  // The whole answer.
  JsonObject root() const& { return JsonObject(&document_); }
  // Views point into the answer, so none is taken from one about to go.
  JsonObject data() const&& = delete;
  std::optional<std::vector<JsonObject>> dataElements() const&& = delete;
  JsonObject root() const&& = delete;

 private:
  rapidjson::Document document_;
};

}  // namespace online
