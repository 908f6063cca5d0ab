// Reads the app's JSON asset files: every fault is an AssetError that names the
// file, where in it and what is wrong. The layout and the question texts both read through it.
#pragma once

#include "ui/asset_error.h"

#include <nlohmann/json.hpp>

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kuis {

class JsonReader {
 public:
  using json = nlohmann::json;

  explicit JsonReader(std::string fileName) : file_(std::move(fileName)) {}

  // "FILE: WHERE: WHAT", or "FILE: WHAT" at the top of the file.
  [[noreturn]] void fail(const std::string& where, const std::string& what) const;

  json parse(std::string_view text) const;
  // The same document in the binary form (CBOR) the build writes from the JSON file.
  json parseBinary(std::span<const unsigned char> bytes) const;

  const json& member(const json& obj, std::string_view key, const std::string& where) const;
  // Refuses fields not listed, so a misspelt one is caught rather than ignored.
  void onlyKeys(const json& obj, std::initializer_list<std::string_view> allowed, const std::string& where) const;

  std::string text(const json& v, const std::string& where, std::string_view field) const;
  float number(const json& v, const std::string& where, std::string_view field) const;
  bool flag(const json& v, const std::string& where, std::string_view field) const;
  // The member `key` of `obj`: present, text and not empty.
  std::string nonEmptyText(const json& obj, std::string_view key, const std::string& where) const;

  const std::string& file() const { return file_; }

 private:
  std::string file_;
};

}  // namespace kuis
