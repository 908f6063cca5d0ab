#include "ui/json_reader.h"

namespace kuis {

void JsonReader::fail(const std::string& where, const std::string& what) const {
  throw AssetError(file_ + ": " + (where.empty() ? "" : where + ": ") + what);
}

JsonReader::json JsonReader::parse(std::string_view text) const {
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    fail("", std::string("not valid JSON (") + e.what() + ")");
  }
}

JsonReader::json JsonReader::parseBinary(std::span<const unsigned char> bytes) const {
  try {
    return json::from_cbor(bytes.begin(), bytes.end());
  } catch (const json::exception& e) {
    fail("", std::string("not a valid binary form (") + e.what() + ")");
  }
}

const JsonReader::json& JsonReader::member(const json& obj, std::string_view key, const std::string& where) const {
  auto it = obj.find(key);
  if (it == obj.end()) fail(where, "missing field '" + std::string(key) + "'");
  return *it;
}

void JsonReader::onlyKeys(const json& obj, std::initializer_list<std::string_view> allowed,
                          const std::string& where) const {
  if (!obj.is_object()) fail(where, "expected an object");
  for (const auto& [key, value] : obj.items()) {
    bool known = false;
    for (auto a : allowed) known = known || key == a;
    if (!known) fail(where, "unknown field '" + key + "'");
  }
}

std::string JsonReader::text(const json& v, const std::string& where, std::string_view field) const {
  if (!v.is_string()) fail(where, "field '" + std::string(field) + "' must be text");
  return v.get<std::string>();
}

float JsonReader::number(const json& v, const std::string& where, std::string_view field) const {
  if (!v.is_number()) fail(where, "field '" + std::string(field) + "' must be a number");
  return v.get<float>();
}

bool JsonReader::flag(const json& v, const std::string& where, std::string_view field) const {
  if (!v.is_boolean()) fail(where, "field '" + std::string(field) + "' must be true or false");
  return v.get<bool>();
}

std::string JsonReader::nonEmptyText(const json& obj, std::string_view key, const std::string& where) const {
  auto it = obj.is_object() ? obj.find(key) : obj.end();
  if (it == obj.end() || !it->is_string()) fail(where, "needs the text '" + std::string(key) + "'");
  auto value = it->get<std::string>();
  if (value.empty()) fail(where, "'" + std::string(key) + "' is empty");
  return value;
}

}  // namespace kuis
